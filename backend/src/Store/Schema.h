#pragma once

#include "Database.h"

namespace VandrelBackend
{
// The schema version this program writes; a database of another version is
// refused at start rather than read wrongly.
constexpr int SchemaVersion = 1;

// Creates every table of a new database; an existing database of this version
// is left as it is. False (with the database's error) when it cannot.
bool CreateSchema(FDatabase& Database, bool& bOutCreated, std::string& Error);
} // namespace VandrelBackend
