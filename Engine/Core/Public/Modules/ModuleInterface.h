#pragma once

// A module of the program: started once, in the order the executable asks for,
// and shut down in the reverse order.
class IModuleInterface
{
public:
	virtual ~IModuleInterface() = default;
	virtual void StartupModule() {}
	virtual void ShutdownModule() {}
	virtual bool IsGameModule() const { return false; }
};

// A module with nothing to start.
class FDefaultModuleImpl : public IModuleInterface
{
};

class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
	bool IsGameModule() const override { return true; }
};
