// Opening a store: the URLs it takes and refuses, SQLite paths that hold no
// database, and what a failure may show of a URL.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/storage.h"
#include "server/store_messages.h"
#include "server/store_page.h"
#include "tests/temporary_folder.h"

namespace {

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

TEST(OpenResultStore, RefusesAUrlOfAnyOtherKindNamingTheTwoItTakes) {
  for (const std::string url : {"", "sqlite", "SQLITE:board.sqlite", "file:board.sqlite", "postgresql:board",
                                "mysql://board:secret@example.org/board", "http://example.org/?password=secret"}) {
    const StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore(url);
    ASSERT_FALSE(opened.ok()) << url;
    EXPECT_NE(opened.message().find(" is neither sqlite:PATH nor postgresql://USER@HOST:PORT/DATABASE"),
              std::string::npos)
        << opened.message();
    EXPECT_EQ(opened.message().find("secret"), std::string::npos) << opened.message();
  }
}

TEST(OpenResultStore, APostgreSQLUrlFailsWithoutItsPassword) {
  // Nothing listens on port 1 of the loopback: refused at once. libpq's
  // own messages quote what it could not read of a URL.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://board:secret@127.0.0.1:1/board", "cannot reach the database postgresql://board:***@127.0.0.1:1/board: "},
      {"postgres://board@127.0.0.1:1/board?sslmode=disable&password=secret",
       "cannot reach the database postgres://board@127.0.0.1:1/board?sslmode=disable&password=***: "},
      {"postgresql://board:se%zzcret@127.0.0.1:1/board",
       "the database URL postgresql://board:***@127.0.0.1:1/board is not one that libpq reads"},
      {"postgresql://board@127.0.0.1:1/board?passwordsecret",
       "the database URL postgresql://board@127.0.0.1:1/board?*** is not one that libpq reads"},
      {"postgresql://board:secret@[::1/board", "the database URL postgresql://board:***@[::1/board is not one that libpq reads"},
  };
  for (const auto& [url, start] : cases) {
    const StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore(url);
    ASSERT_FALSE(opened.ok()) << url;
    EXPECT_EQ(opened.message().substr(0, start.size()), start);
    EXPECT_EQ(opened.message().find("secret"), std::string::npos) << opened.message();
    EXPECT_EQ(opened.message().find('\n'), std::string::npos) << opened.message();
  }
}

TEST(WithoutPasswords, TakesThePasswordsOutOfADatabasesMessage) {
  const std::string url = "postgresql://board:p%40ss@127.0.0.1/board?sslpassword=key&x=1";
  EXPECT_EQ(withoutPasswords("bad token \"p%40ss\", user board, p@ss, key, in " + url, url),
            "bad token \"***\", user board, ***, ***, in postgresql://board:***@127.0.0.1/board?sslpassword=***&x=1");
}

TEST(MaskedDatabaseUrl, HidesEveryPasswordAndNothingElse) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://board:s3cret@db.example.org:5432/board", "postgresql://board:***@db.example.org:5432/board"},
      {"postgresql://board:p@ss/w:rd@db.example.org/board", "postgresql://board:***@db.example.org/board"},
      {"postgresql://board@db.example.org/board?password=s3cret&sslmode=require",
       "postgresql://board@db.example.org/board?password=***&sslmode=require"},
      {"postgresql://db.example.org/board?sslmode=require&password=s3cret",
       "postgresql://db.example.org/board?sslmode=require&password=***"},
      {"postgresql://board@db.example.org:5432/board", "postgresql://board@db.example.org:5432/board"},
      {"postgresql://db.example.org/board?sslpassword=s3cret&passfile=p", "postgresql://db.example.org/board?sslpassword=***&passfile=p"},
      {"postgresql://db.example.org/board?passwords3cret", "postgresql://db.example.org/board?***"},
      {"sqlite:board.sqlite", "sqlite:board.sqlite"},
  };
  for (const auto& [url, masked] : cases) EXPECT_EQ(maskedDatabaseUrl(url), masked);
}

TEST(OpenResultStore, ASqlitePathThatHoldsNoDatabaseIsAFailureNamingIt) {
  const TemporaryFolder folder;
  const std::filesystem::path text = folder.path() / "notes.txt";
  std::ofstream(text) << "These are notes, not a database.\n";
  const std::string textBytes = bytesOf(text);
  std::vector<std::filesystem::path> paths = {folder.path(), folder.path() / "missing" / "board.sqlite", text};
  const std::filesystem::path locked = folder.path() / "locked.sqlite";
  if (geteuid() != 0) {
    // Root reads any file: only another user sees a file it may not read.
    std::ofstream(locked) << "";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    paths.push_back(locked);
  }
  for (const std::filesystem::path& path : paths) {
    const StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore("sqlite:" + path.string());
    ASSERT_FALSE(opened.ok()) << path;
    EXPECT_EQ(opened.message().rfind("cannot open the database " + path.string() + ": ", 0), 0u) << opened.message();
  }
  EXPECT_EQ(bytesOf(text), textBytes);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));

  for (const std::string url : {"sqlite:", "sqlite::memory:"}) {
    const StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore(url);
    EXPECT_FALSE(opened.ok()) << url;
    EXPECT_EQ(opened.message(), "sqlite: needs the path of a database file, as in sqlite:vorlandine-results.sqlite");
  }
}

TEST(OpenResultStore, ARelativeSqlitePathStaysTheSameFileWhenTheWorkingFolderChanges) {
  const TemporaryFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore("sqlite:board.sqlite");
  std::filesystem::current_path(before);
  ASSERT_TRUE(opened.ok()) << opened.message();
  const std::unique_ptr<ResultStore> store = std::move(opened).value();

  IndexedResult result;
  result.resultId = "0123456789abcdef0123456789abcdef";
  result.processorModel = "Example CPU";
  result.document = "{}";
  const StatusOr<PutOutcome> put = store->put(result, "2026-12-13T12:45:40Z");
  ASSERT_TRUE(put.ok()) << put.message();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "board.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(before / "board.sqlite"));
}

TEST(PageCursor, ReadsBackEveryOrderItWrites) {
  for (const std::int64_t order : {std::int64_t{1}, std::int64_t{255}, std::int64_t{1'000'000},
                                   std::numeric_limits<std::int64_t>::max()}) {
    const StatusOr<std::int64_t> decoded = decodePageCursor(encodePageCursor(order));
    ASSERT_TRUE(decoded.ok()) << decoded.message();
    EXPECT_EQ(decoded.value(), order);
  }
}

}  // namespace
