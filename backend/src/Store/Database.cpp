/*
 * Prepares, binds, steps and finalises SQLite statements on one connection. A statement holds a
 * reference to its database and reports failures there, so the database object must outlive it.
 * The first failure's text stays in the database until TakeError empties it, which lets a caller
 * run several statements and check once at the end.
 */
#include "Database.h"

namespace VandrelBackend
{
// After a failed prepare the handle is null: binding only counts, Step and Run return false, and
// the column readers give zero, empty text or null. A chained call can therefore go on without a
// check of its own.
FStatement::FStatement(FDatabase& InDatabase, const char* Sql) : Database(InDatabase)
{
	if (sqlite3_prepare_v2(Database.Raw(), Sql, -1, &Handle, nullptr) != SQLITE_OK)
	{
		Database.Fail(std::string("could not prepare \"") + Sql + "\": " + sqlite3_errmsg(Database.Raw()));
		Handle = nullptr;
	}
}

FStatement::~FStatement()
{
	if (Handle != nullptr)
	{
		sqlite3_finalize(Handle);
	}
}

// The source's handle becomes null, so only one of the two objects finalises the statement.
FStatement::FStatement(FStatement&& Other) noexcept
    : Database(Other.Database), Handle(std::exchange(Other.Handle, nullptr)), NextIndex(Other.NextIndex)
{
}

FStatement& FStatement::Bind(long long Value)
{
	if (Handle != nullptr)
	{
		sqlite3_bind_int64(Handle, NextIndex, Value);
	}
	++NextIndex;
	return *this;
}

FStatement& FStatement::Bind(double Value)
{
	if (Handle != nullptr)
	{
		sqlite3_bind_double(Handle, NextIndex, Value);
	}
	++NextIndex;
	return *this;
}

FStatement& FStatement::Bind(const std::string& Value)
{
	if (Handle != nullptr)
	{
		// SQLITE_TRANSIENT makes SQLite copy the text. The const char* overload passes a temporary
		// string that is gone before Step runs.
		sqlite3_bind_text(Handle, NextIndex, Value.data(), static_cast<int>(Value.size()), SQLITE_TRANSIENT);
	}
	++NextIndex;
	return *this;
}

FStatement& FStatement::Bind(std::nullptr_t)
{
	if (Handle != nullptr)
	{
		sqlite3_bind_null(Handle, NextIndex);
	}
	++NextIndex;
	return *this;
}

bool FStatement::Step()
{
	if (Handle == nullptr)
	{
		return false;
	}
	const int Result = sqlite3_step(Handle);
	if (Result == SQLITE_ROW)
	{
		return true;
	}
	if (Result != SQLITE_DONE)
	{
		Database.Fail(std::string("\"") + sqlite3_sql(Handle) +
		              "\" failed: " + sqlite3_errmsg(Database.Raw()));
	}
	return false;
}

bool FStatement::Run()
{
	if (Handle == nullptr)
	{
		return false;
	}
	while (Step())
	{
	}
	// Looks at the database's remembered error, so a failure left by an earlier statement also
	// gives false until TakeError is called.
	return !Database.HasFailed();
}

long long FStatement::Int(int Column) const
{
	return Handle != nullptr ? sqlite3_column_int64(Handle, Column) : 0;
}

double FStatement::Real(int Column) const
{
	return Handle != nullptr ? sqlite3_column_double(Handle, Column) : 0.0;
}

std::string FStatement::Text(int Column) const
{
	// The text is fetched before its length, because fetching may convert the value and change its
	// byte count. Using the length keeps embedded zero bytes.
	const unsigned char* Value = Handle != nullptr ? sqlite3_column_text(Handle, Column) : nullptr;
	if (Value == nullptr)
	{
		return std::string();
	}
	return std::string(reinterpret_cast<const char*>(Value),
	                   static_cast<size_t>(sqlite3_column_bytes(Handle, Column)));
}

bool FStatement::IsNull(int Column) const
{
	return Handle == nullptr || sqlite3_column_type(Handle, Column) == SQLITE_NULL;
}

std::optional<std::string> FStatement::OptionalText(int Column) const
{
	return IsNull(Column) ? std::nullopt : std::optional<std::string>(Text(Column));
}

std::optional<long long> FStatement::OptionalInt(int Column) const
{
	return IsNull(Column) ? std::nullopt : std::optional<long long>(Int(Column));
}

FDatabase::~FDatabase()
{
	Close();
}

bool FDatabase::Open(const std::string& Path, std::string& OutError)
{
	Close();
	// NOMUTEX leaves the connection without a lock of its own, so two threads must not use it at
	// the same time.
	if (sqlite3_open_v2(Path.c_str(), &Handle,
	                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
	                    nullptr) != SQLITE_OK)
	{
		// A failed open usually still yields a handle, which holds the message and has to be
		// closed; it is null only when memory ran out.
		OutError = "cannot open the database " + Path + ": " +
		           (Handle != nullptr ? sqlite3_errmsg(Handle) : std::string("out of memory"));
		Close();
		return false;
	}
	// Waits up to five seconds for another connection's lock before a statement fails as busy.
	sqlite3_busy_timeout(Handle, 5000);
	// Durable on every commit: an answer is only sent after its change is on disk.
	if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"))
	{
		OutError = TakeError();
		Close();
		return false;
	}
	return true;
}

void FDatabase::Close()
{
	if (Handle != nullptr)
	{
		sqlite3_close_v2(Handle);
		Handle = nullptr;
	}
}

bool FDatabase::Exec(const std::string& Sql)
{
	char* Message = nullptr;
	if (sqlite3_exec(Handle, Sql.c_str(), nullptr, nullptr, &Message) != SQLITE_OK)
	{
		Fail("\"" + Sql.substr(0, 80) + "\" failed: " + (Message != nullptr ? Message : "unknown error"));
		sqlite3_free(Message);
		return false;
	}
	return true;
}

long long FDatabase::LastInsertId() const
{
	return sqlite3_last_insert_rowid(Handle);
}

int FDatabase::Changes() const
{
	return sqlite3_changes(Handle);
}

void FDatabase::Fail(const std::string& What)
{
	// Later failures are often only results of the first, so the first text is kept.
	if (Error.empty())
	{
		Error = What;
	}
}
} // namespace VandrelBackend
