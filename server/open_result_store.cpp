#include <string_view>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"
#include "server/storage.h"
#include "server/store_messages.h"

StatusOr<std::unique_ptr<ResultStore>> openResultStore(const std::string& url) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (url.starts_with(kSqlite)) return openSqliteStore(url.substr(kSqlite.size()));
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return openPostgresStore(url);
  return Status::failure("the database URL " + maskedDatabaseUrl(url) +
                         " is neither sqlite:PATH nor postgresql://USER@HOST:PORT/DATABASE");
}
