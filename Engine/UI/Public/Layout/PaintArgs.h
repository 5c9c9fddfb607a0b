#pragma once

class SWidget;

// What is handed down the tree while it paints: the frame's time.
class FPaintArgs
{
public:
	FPaintArgs() = default;
	FPaintArgs(double InCurrentTime, float InDeltaTime) : CurrentTime(InCurrentTime), DeltaTime(InDeltaTime)
	{
	}

	double GetCurrentTime() const { return CurrentTime; }
	float GetDeltaTime() const { return DeltaTime; }

private:
	double CurrentTime = 0.0;
	float DeltaTime = 0.0f;
};
