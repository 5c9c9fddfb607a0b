#include "CoreTypes.h"

#include <cstdio>

int main()
{
	std::printf("platform self-check: TCHAR is %zu bytes\n", sizeof(TCHAR));
	return 0;
}
