#pragma once

namespace UE::UI
{
// Puts the interface's rules into the engine's seams (the viewport's DPI rule,
// the player controller's input modes); once per process, on first need.
void EnsureViewportRules();
} // namespace UE::UI
