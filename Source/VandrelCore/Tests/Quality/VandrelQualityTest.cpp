// Price multipliers in millionths, as the crafting-quality row stores them.

#include "VandrelQuality.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST(VandrelQuality, MultiplierToMillionths)
{
	constexpr int64 Untouched = -77;
	const double Infinity = std::numeric_limits<double>::infinity();
	const struct
	{
		double Multiplier;
		bool bAccepted;
		int64 Millionths; // what the output holds afterwards
	} Cases[] = {
	    {1.3, true, 1300000},
	    {1.1, true, 1100000},
	    {1.005, true, 1005000}, // not the 1004999 the product floors to
	    {2.01, true, 2010000},
	    {1.0000007, true, 1000000}, // the fraction below a millionth is cut off
	    {0.000001, true, 1},
	    {1.0, true, 1000000},
	    {9.0e12, true, 9000000000000000000LL},
	    {0.0000004, false, 0}, // comes out at 0 millionths
	    {0.0000001, false, 0},
	    {0.0, false, Untouched},
	    {-0.0, false, Untouched},
	    {-1.3, false, Untouched},
	    {Infinity, false, Untouched},
	    {-Infinity, false, Untouched},
	    {std::numeric_limits<double>::quiet_NaN(), false, Untouched},
	    {1.0e13, false, Untouched}, // beyond int64
	};
	for (const auto& Case : Cases)
	{
		int64 Millionths = Untouched;
		EXPECT_EQ(VandrelQuality::MultiplierToMillionths(Case.Multiplier, Millionths), Case.bAccepted)
		    << Case.Multiplier;
		EXPECT_EQ(Millionths, Case.Millionths) << Case.Multiplier;
	}
}
} // namespace
