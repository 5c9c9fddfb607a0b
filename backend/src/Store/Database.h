#pragma once

// A thin wrapper over one SQLite database file. Every value reaches SQL through
// a bound parameter, never through the text of a statement. A failed step is
// remembered (HasFailed, TakeError) instead of thrown, so that a request can be
// rolled back and answered 500 in one place.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace VandrelBackend
{
class FDatabase;

class FStatement
{
public:
	FStatement(FDatabase& InDatabase, const char* Sql);
	~FStatement();
	FStatement(const FStatement&) = delete;
	FStatement& operator=(const FStatement&) = delete;
	FStatement(FStatement&& Other) noexcept;

	// Binds the next parameter (1, 2, ... in call order).
	FStatement& Bind(long long Value);
	FStatement& Bind(int Value) { return Bind(static_cast<long long>(Value)); }
	FStatement& Bind(bool Value) { return Bind(static_cast<long long>(Value ? 1 : 0)); }
	FStatement& Bind(double Value);
	FStatement& Bind(const std::string& Value);
	FStatement& Bind(const char* Value) { return Bind(std::string(Value)); }
	FStatement& Bind(std::nullptr_t);
// GCC 12 at -O2 reports an engaged optional's value as maybe uninitialised
// once this is inlined (a known false positive of std::optional).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
	template <typename T> FStatement& Bind(const std::optional<T>& Value)
	{
		return Value ? Bind(*Value) : Bind(nullptr);
	}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

	// One row: true while a row is there, false when done or failed.
	bool Step();
	// Runs a statement that returns no rows; false when it failed.
	bool Run();

	long long Int(int Column) const;
	double Real(int Column) const;
	std::string Text(int Column) const;
	bool IsNull(int Column) const;
	std::optional<std::string> OptionalText(int Column) const;
	std::optional<long long> OptionalInt(int Column) const;

private:
	FDatabase& Database;
	sqlite3_stmt* Handle = nullptr;
	int NextIndex = 1;
};

class FDatabase
{
public:
	FDatabase() = default;
	~FDatabase();
	FDatabase(const FDatabase&) = delete;
	FDatabase& operator=(const FDatabase&) = delete;

	// Opens (creating when absent) the file. False with Error when it cannot.
	bool Open(const std::string& Path, std::string& Error);
	void Close();

	// Runs statements that take no parameters (schema, transactions).
	bool Exec(const std::string& Sql);

	template <typename... TArgs> FStatement Query(const char* Sql, const TArgs&... Args)
	{
		FStatement Statement(*this, Sql);
		(Statement.Bind(Args), ...);
		return Statement;
	}
	template <typename... TArgs> bool Run(const char* Sql, const TArgs&... Args)
	{
		return Query(Sql, Args...).Run();
	}
	// The first column of the first row, or nothing.
	template <typename... TArgs> std::optional<long long> ScalarInt(const char* Sql, const TArgs&... Args)
	{
		FStatement Statement = Query(Sql, Args...);
		return Statement.Step() ? Statement.OptionalInt(0) : std::nullopt;
	}
	template <typename... TArgs> std::optional<std::string> ScalarText(const char* Sql, const TArgs&... Args)
	{
		FStatement Statement = Query(Sql, Args...);
		return Statement.Step() ? Statement.OptionalText(0) : std::nullopt;
	}

	long long LastInsertId() const;
	int Changes() const;

	void Fail(const std::string& What);
	bool HasFailed() const { return !Error.empty(); }
	std::string TakeError() { return std::exchange(Error, std::string()); }

	sqlite3* Raw() const { return Handle; }

private:
	sqlite3* Handle = nullptr;
	std::string Error;
};
} // namespace VandrelBackend
