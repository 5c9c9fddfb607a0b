/*
 * Holds the one process-wide service table, built empty on first use.
 */
#include "LauncherServices.h"

namespace vdl
{

LauncherServices& Services()
{
	static LauncherServices services;
	return services;
}

} // namespace vdl
