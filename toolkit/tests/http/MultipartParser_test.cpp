/*
 * Checks the multipart form-data parser, the spool file that keeps uploaded bytes on disk, the
 * budget on spooled files and the record that owns a spooled file. A Recorder handler turns each
 * part the parser reports into one "name|kind|type=content" string, and parse() feeds a body in
 * pieces of a fixed size and then calls finish(), so every table row is checked at many split
 * points. The spool tests create files in the spool directory and write patterned bytes to them.
 * They then check the size, mode bits, contents, the process-wide count from SpoolFile::writers(),
 * and removal on drop or failure. The budget test checks that file and byte charges move into
 * records and are given back exactly once.
 */
#include "http/detail/MultipartParser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http/detail/Spool.h"

using Wt::Http::detail::MultipartFailure;
using Wt::Http::detail::MultipartHandler;
using Wt::Http::detail::MultipartParser;
using Wt::Http::detail::PartHead;

namespace {

// Records what the parser reports as "name|file?fileName|type=content" per part.
struct Recorder : MultipartHandler {
  // One entry per partEnd call, so a part whose end never arrives is missing; that is why every
  // truncated row expects an empty list.
  std::vector<std::string> parts;
  // Reset by each partBegin and grown by partData, so it holds only the part being read.
  std::string current;
  std::size_t stopAfterBytes = std::string::npos;  // the handler refuses past this
  // Counts data over all parts, not per part, so stopAfterBytes bounds the whole body's content.
  std::size_t bytes = 0;

  // A field gives "name|field|", a file "name|file:fileName|"; an absent Content-Type leaves the
  // type empty, as in "a|field|=hello".
  bool partBegin(const PartHead& head) override {
    current = head.name + "|" + (head.isFile ? "file:" + head.fileName : "field") + "|" +
              head.contentType + "=";
    return true;
  }
  bool partData(const char* data, std::size_t size) override {
    current.append(data, size);
    bytes += size;
    // Equal passes and one byte more refuses: with stopAfterBytes 500, a total of 500 is accepted
    // and 501 makes the parser stop with MultipartFailure::Handler.
    return bytes <= stopAfterBytes;
  }
  bool partEnd() override {
    parts.push_back(current);
    return true;
  }
};

struct Outcome {
  bool finished;
  MultipartFailure failure;
  std::vector<std::string> parts;
};

// The boundary is always "XyZ", so each body here uses "--XyZ" delimiters; Limits and
// stopAfterBytes default to no limit.
Outcome parse(const std::string& body, std::size_t piece, MultipartParser::Limits limits = {},
              std::size_t stopAfterBytes = std::string::npos) {
  Recorder recorder;
  recorder.stopAfterBytes = stopAfterBytes;
  MultipartParser parser("XyZ", recorder, limits);
  for (std::size_t at = 0; at < body.size(); at += piece)
    if (!parser.feed(body.data() + at, std::min(piece, body.size() - at))) break;
  // finish() runs even after a refusal or on an empty body, so truncation shows as Truncated and
  // an earlier failure is kept.
  const bool finished = parser.finish();
  return {finished, parser.failure(), recorder.parts};
}

// The CRLF after the data belongs to the next delimiter, not to the content; no closing delimiter
// is added, so callers append "--XyZ--".
std::string filePart(const std::string& name, const std::string& file, const std::string& data) {
  return "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + file +
         "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + data + "\r\n";
}

TEST(MultipartParser, BodiesFedInPiecesOfEverySize) {
  // The length is given because the literal holds a NUL. Placed by filePart, its tail "\r\n--Xy"
  // is followed by "\r\n--XyZ", so the parser must hold back a partial delimiter and hand it over
  // as data once the next byte fails to match.
  const std::string binary("a\r\n--XyQ\r\n-\0\r\r\n--Xy", 20);  // almost a delimiter, twice
  struct Row {
    const char* row;
    std::string body;
    bool finished;
    MultipartFailure failure;
    std::vector<std::string> parts;
  } rows[] = {
      {"one field",
       "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nhello\r\n--XyZ--\r\n",
       true,
       MultipartFailure::None,
       {"a|field|=hello"}},
      {"preamble and epilogue are ignored",
       "junk\r\n--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--XyZ--tail",
       true,
       MultipartFailure::None,
       {"a|field|=x"}},
      {"a file with bytes that almost make a delimiter",
       filePart("f", "b.bin", binary) + "--XyZ--",
       true,
       MultipartFailure::None,
       {"f|file:b.bin|application/octet-stream=" + binary}},
      {"an empty file",
       filePart("f", "empty.txt", "") + "--XyZ--",
       true,
       MultipartFailure::None,
       {"f|file:empty.txt|application/octet-stream="}},
      {"two files and a field",
       filePart("f", "1.txt", "one") + filePart("f", "2.txt", "two") +
           "--XyZ\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\nv\r\n--XyZ--",
       true,
       MultipartFailure::None,
       {"f|file:1.txt|application/octet-stream=one", "f|file:2.txt|application/octet-stream=two",
        "n|field|=v"}},
      {"a hostile file name stays data",
       filePart("f", "../../etc/passwd", "p") + "--XyZ--",
       true,
       MultipartFailure::None,
       {"f|file:../../etc/passwd|application/octet-stream=p"}},
      {"a part with no head lines",
       "--XyZ\r\n\r\nbare\r\n--XyZ--",
       true,
       MultipartFailure::None,
       {"|field|=bare"}},
      {"parts with no head lines, one after the other",
       "--XyZ\r\n\r\nA\r\n--XyZ\r\n\r\nB\r\n--XyZ--",
       true,
       MultipartFailure::None,
       {"|field|=A", "|field|=B"}},
      {"a file larger than the pieces, with almost-delimiters all through it",
       filePart("f", "big.bin", binary + std::string(300, 'x') + binary + binary) + "--XyZ--",
       true,
       MultipartFailure::None,
       {"f|file:big.bin|application/octet-stream=" + binary + std::string(300, 'x') + binary +
        binary}},
      {"transport padding after a delimiter",
       "--XyZ  \r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--XyZ--",
       true,
       MultipartFailure::None,
       {"a|field|=x"}},
      {"no final delimiter: the part never ends",
       filePart("f", "a", "cut"),
       false,
       MultipartFailure::Truncated,
       {}},
      {"cut inside a part",
       "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nhal",
       false,
       MultipartFailure::Truncated,
       {}},
      {"no delimiter at all", "just text", false, MultipartFailure::Truncated, {}},
      {"empty body", "", false, MultipartFailure::Truncated, {}},
      {"garbage after a delimiter", "--XyZxx\r\n\r\n", false, MultipartFailure::Malformed, {}},
      {"a head line without a colon",
       "--XyZ\r\nnonsense\r\n\r\nx\r\n--XyZ--",
       false,
       MultipartFailure::Malformed,
       {}},
      {"a disposition other than form-data",
       "--XyZ\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--XyZ--",
       false,
       MultipartFailure::Malformed,
       {}},
      {"a huge head",
       "--XyZ\r\nX-A: " + std::string(20000, 'a') + "\r\n\r\nx\r\n--XyZ--",
       false,
       MultipartFailure::HeadTooLarge,
       {}},
  };
  // The delimiter with its leading CRLF is 7 bytes, hence pieces of 6, 7 and 8; body.size() + 1
  // feeds the whole body in one call.
  for (const Row& r : rows) {
    // Pieces shorter than the delimiter, as long, a little longer, and longer than a file.
    for (std::size_t piece :
         {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(6), std::size_t(7),
          std::size_t(8), std::size_t(13), std::size_t(64), r.body.size() + 1}) {
      // Finished flag, failure kind and recorded parts must match for every piece size, so a
      // result that depends on where a piece ends fails here.
      const Outcome got = parse(r.body, piece);
      EXPECT_EQ(r.finished, got.finished) << r.row << ", pieces of " << piece;
      EXPECT_EQ(r.failure, got.failure) << r.row << ", pieces of " << piece;
      EXPECT_EQ(r.parts, got.parts) << r.row << ", pieces of " << piece;
    }
  }
}

TEST(MultipartParser, Limits) {
  std::string many;
  // Eleven file parts named "0" to "10", each with one byte of data.
  for (int i = 0; i < 11; ++i) many += filePart("f", std::to_string(i), "x");
  many += "--XyZ--";
  MultipartParser::Limits ten;
  ten.maxParts = 10;
  const Outcome tooMany = parse(many, 5, ten);
  EXPECT_EQ(MultipartFailure::TooManyParts, tooMany.failure);
  // The refusal comes at the eleventh part, and the ten parts before it have already reached
  // partEnd.
  EXPECT_EQ(10u, tooMany.parts.size());
  MultipartParser::Limits eleven;
  eleven.maxParts = 11;
  // maxParts counts parts inclusively: eleven parts pass with a limit of 11.
  EXPECT_TRUE(parse(many, 5, eleven).finished);

  // A head at the limit passes, one byte more does not.
  MultipartParser::Limits small;
  // The head is counted from its first line through the blank line that ends it, after the
  // "--XyZ\r\n" delimiter line.
  small.maxHeadBytes = 64;
  const std::string line = "Content-Disposition: form-data; name=\"a\"\r\n";  // 42 bytes
  // 42 + 3 ("X: ") + 15 'h' + 4 (CRLF CRLF) = 64, exactly the limit.
  const std::string fits = line + "X: " + std::string(64 - 42 - 3 - 4, 'h') + "\r\n\r\n";
  ASSERT_EQ(64u, fits.size());
  EXPECT_TRUE(parse("--XyZ\r\n" + fits + "x\r\n--XyZ--", 3, small).finished);
  // With 16 'h' the head is 65 bytes, one past the limit.
  const std::string over = line + "X: " + std::string(64 - 42 - 3 - 3, 'h') + "\r\n\r\n";
  EXPECT_EQ(MultipartFailure::HeadTooLarge,
            parse("--XyZ\r\n" + over + "x\r\n--XyZ--", 3, small).failure);

  // The handler stops the parse (a size limit of its own).
  const Outcome stopped =
      parse(filePart("f", "a", std::string(1000, 'z')) + "--XyZ--", 100, {}, 500);
  EXPECT_EQ(MultipartFailure::Handler, stopped.failure);
  EXPECT_FALSE(stopped.finished);
}

TEST(MultipartParser, BoundaryOfContentType) {
  struct Row {
    const char* contentType;
    const char* boundary;  // null: refused
  } rows[] = {
      {"multipart/form-data; boundary=abc", "abc"},
      {"Multipart/Form-Data; boundary=\"a b:c\"", "a b:c"},
      {"multipart/form-data", nullptr},
      {"multipart/form-data; boundary=", nullptr},
      {"multipart/form-data; boundary=\"ends in space \"", nullptr},
      {"multipart/form-data; boundary=bad\"quote", nullptr},
      {"multipart/mixed; boundary=abc", nullptr},
      {"text/plain", nullptr},
  };
  for (const Row& r : rows) {
    // Returns an empty optional when the type is not multipart/form-data or the boundary is
    // missing, empty, ends in a space or has a stray quote; a quoted boundary is returned without
    // its quotes.
    const auto got = MultipartParser::boundaryOf(r.contentType);
    EXPECT_EQ(r.boundary != nullptr, got.has_value()) << r.contentType;
    if (r.boundary && got) {
      EXPECT_EQ(r.boundary, *got) << r.contentType;
    }
  }
  // A boundary of 70 bytes is accepted and one of 71 refused.
  EXPECT_FALSE(
      MultipartParser::boundaryOf("multipart/form-data; boundary=" + std::string(71, 'b')));
  EXPECT_TRUE(MultipartParser::boundaryOf("multipart/form-data; boundary=" + std::string(70, 'b')));
}

TEST(SpoolFile, MadePrivateWithARandomNameAndRemovedUnlessReleased) {
  using Wt::Http::detail::SpoolFile;
  std::string error;
  // create() returns null on failure and then fills error; the two calls must give different
  // paths.
  auto one = SpoolFile::create(Wt::Http::detail::spoolDirectory(), error);
  auto two = SpoolFile::create(Wt::Http::detail::spoolDirectory(), error);
  ASSERT_TRUE(one && two) << error;
  EXPECT_NE(one->path(), two->path());
  struct stat info;
  ASSERT_EQ(0, ::stat(one->path().c_str(), &info));
  // Only the owner's read and write bits are set.
  EXPECT_EQ(0600u, info.st_mode & 0777u);
  ASSERT_TRUE(one->write("abc", 3));
  EXPECT_EQ(3u, one->size());
  // release() hands over the path and leaves the file on disk; after it the SpoolFile no longer
  // removes the file.
  const std::string kept = one->release();
  const std::string dropped = two->path();
  // Dropping a SpoolFile that was not released removes its file.
  two.reset();
  EXPECT_NE(0, ::stat(dropped.c_str(), &info)) << "an unreleased spool file is removed";

  std::ifstream in(kept);
  EXPECT_EQ("abc", std::string(std::istreambuf_iterator<char>(in), {}));

  // A record that owns the file removes it with its last copy, unless stolen.
  using Wt::Http::detail::UploadedFileAccess;
  {
    // adopt() gives a record that owns the file; copies share that ownership and the file goes
    // with the last copy, checked just after the block.
    auto record = UploadedFileAccess::adopt(kept, "c.txt", "text/plain");
    auto copy = record;
    EXPECT_EQ(kept, copy.spoolFileName());
  }
  EXPECT_NE(0, ::stat(kept.c_str(), &info));

  auto three = SpoolFile::create(Wt::Http::detail::spoolDirectory(), error);
  const std::string stolenPath = three->release();
  {
    auto record = UploadedFileAccess::adopt(stolenPath, "d", "");
    // Stealing ends the record's ownership, so removeSpooled leaves the file; the test removes it
    // itself.
    record.stealSpoolFile();
    UploadedFileAccess::removeSpooled(record);
  }
  EXPECT_EQ(0, ::stat(stolenPath.c_str(), &info)) << "a stolen file stays";
  ::unlink(stolenPath.c_str());

  // A record made by the caller never removes the caller's file.
  auto four = SpoolFile::create(Wt::Http::detail::spoolDirectory(), error);
  const std::string mine = four->release();
  {
    // A record built with the public constructor owns nothing, so removeSpooled leaves the
    // caller's file in place.
    Wt::Http::UploadedFile record(mine, "e", "");
    Wt::Http::detail::UploadedFileAccess::removeSpooled(record);
  }
  EXPECT_EQ(0, ::stat(mine.c_str(), &info));
  ::unlink(mine.c_str());
}

// What a session kept spooled had no bound: the budget counts a file and its bytes from its
// first byte until its record's file is removed or stolen, and refuses what is past it.
TEST(SpoolBudget, CountsFilesUntilRemovedOrStolenAndRefusesWhatIsPast) {
  using Wt::Http::detail::SpoolBudget;
  using Wt::Http::detail::UploadedFileAccess;
  // Two files and 100 bytes in all, going by the checks that follow.
  auto budget = std::make_shared<SpoolBudget>(2, 100);
  // Each takeFile call returns a charge that tests true only while the file count is under the
  // limit.
  auto first = SpoolBudget::takeFile(budget);
  auto second = SpoolBudget::takeFile(budget);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(SpoolBudget::takeFile(budget)) << "a third file";
  EXPECT_TRUE(first.add(60));
  // 60 + 41 = 101 is past 100 and refused; a refused add leaves the total unchanged, so 40 more
  // then fits exactly.
  EXPECT_FALSE(second.add(41)) << "past the bytes";
  EXPECT_TRUE(second.add(40));
  EXPECT_EQ(100u, budget->bytes());

  // The paths do not exist; only the charges moved into the records are checked.
  auto removed = UploadedFileAccess::adopt("/nonexistent-korvel-a", "a", "", std::move(first));
  auto stolen = UploadedFileAccess::adopt("/nonexistent-korvel-b", "b", "", std::move(second));
  // A copy shares the charge, so files() stays at 2.
  auto copy = removed;
  EXPECT_EQ(2u, budget->files()) << "the records carry the charges";
  // Removing through the copy gives back removed's charge: one file and its 60 bytes, leaving 40.
  UploadedFileAccess::removeSpooled(copy);
  EXPECT_EQ(1u, budget->files());
  EXPECT_EQ(40u, budget->bytes());
  // Stealing gives the charge back too, as the file is no longer the record's.
  stolen.stealSpoolFile();
  EXPECT_EQ(0u, budget->files());
  EXPECT_EQ(0u, budget->bytes());
  // The charge shared with copy was given back already, so nothing is returned twice.
  UploadedFileAccess::removeSpooled(removed);  // given back once only
  EXPECT_EQ(0u, budget->files());

  {
    // A charge dropped without reaching a record returns its 100 bytes when it leaves scope.
    auto again = SpoolBudget::takeFile(budget);
    EXPECT_TRUE(again.add(100));
  }
  EXPECT_EQ(0u, budget->bytes()) << "a charge that never became a record goes back";
}

TEST(UploadedFileAccess, RepairsTheClientsNameAndType) {
  // Each of the two leading bytes becomes the same three-byte sequence and ".txt" is kept; in the
  // type, the single byte after "a/" becomes one such sequence.
  auto record = Wt::Http::detail::UploadedFileAccess::adopt("/nonexistent-korvel-c", "\xff\xfe.txt",
                                                            "a/\xc0");
  EXPECT_EQ("\xef\xbf\xbd\xef\xbf\xbd.txt", record.clientFileName());
  EXPECT_EQ("a/\xef\xbf\xbd", record.contentType());
}

TEST(SpoolFile, CannotBeMadeWhereNoDirectoryIs) {
  std::string error;
  // A directory that does not exist makes create() fail with a non-empty error.
  EXPECT_FALSE(Wt::Http::detail::SpoolFile::create("/nonexistent-korvel-dir", error));
  EXPECT_FALSE(error.empty());
}

// What a file holds, read back.
std::string contentsOf(const std::string& path) {
  // Binary mode keeps the bytes as written; a file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes that show where each one belongs: a misplaced or lost piece changes them.
std::string patterned(std::size_t size, unsigned seed) {
  // Each byte is (i times a constant plus seed) shifted right by 13 and cut to a char, so distinct
  // seeds give distinct pieces.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
  return bytes;
}

// The descriptor this process has open on path, or -1.
int descriptorOf(const std::string& path) {
  // Linux only: each entry in /proc/self/fd is a link to what the descriptor has open. The target
  // must equal path exactly, and the first match is returned.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec) == path)
      return std::stoi(entry.path().filename().string());
  }
  return -1;
}

// Past its first MiB a file's pieces go to a writer thread of its own: what arrives is in
// the file in order, whatever the pieces' sizes against the threshold and the buffers.
TEST(SpoolFile, WrittenBehindPastTheThresholdInOrder) {
  using Wt::Http::detail::SpoolFile;
  const std::size_t kMiB = 1 << 20;
  // With the threshold at one MiB, pieces 0 to 2 total exactly one MiB, so piece 2 is the caller's
  // and piece 3 is the first given to the thread; the larger pieces then cross the thread's
  // buffers at odd offsets.
  const std::vector<std::size_t> pieces = {1,        kMiB - 2, 1, 1,        3 * kMiB + 7, kMiB,
                                           kMiB - 1, 5,        4, 2 * kMiB, 100000};
  std::string error;
  auto file = SpoolFile::create(Wt::Http::detail::spoolDirectory(), error);
  ASSERT_TRUE(file) << error;
  std::string expected;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string piece = patterned(pieces[i], static_cast<unsigned>(i));
    ASSERT_TRUE(file->write(piece.data(), piece.size())) << "piece " << i;
    expected += piece;
    // size() counts every byte accepted, including those still queued for the thread.
    EXPECT_EQ(expected.size(), file->size());
    // The piece that reaches the threshold is written by the caller; the next one starts
    // the thread.
    EXPECT_EQ(expected.size() - piece.size() >= SpoolFile::kWriteBehindAfter ? 1u : 0u,
              SpoolFile::writers())
        << "piece " << i;
  }
  // release() waits until the queue has drained and joins the thread, so the count is back to 0.
  const std::string path = file->release();
  EXPECT_EQ(0u, SpoolFile::writers()) << "joined once everything is written";
  ASSERT_FALSE(path.empty());
  // Compared inside EXPECT_TRUE so that a mismatch prints the message rather than both multi-MiB
  // strings.
  EXPECT_TRUE(contentsOf(path) == expected) << "the file differs from what was written";
  ::unlink(path.c_str());
}

// At most kMaxWriters files have a thread at once; the others are written by their callers
// as before, and as exactly.
TEST(SpoolFile, WriterThreadsAreBoundedAndTheRestWrittenInline) {
  using Wt::Http::detail::SpoolFile;
  std::vector<std::unique_ptr<SpoolFile>> files;
  // Exactly the threshold, so the second write is the one that can go to a thread.
  const std::string first = patterned(SpoolFile::kWriteBehindAfter, 1);
  const std::string second = patterned(3 << 20, 2);
  for (std::size_t i = 0; i < SpoolFile::kMaxWriters + 2; ++i) {
    std::string error;
    files.push_back(SpoolFile::create(Wt::Http::detail::spoolDirectory(), error));
    ASSERT_TRUE(files.back()) << error;
    ASSERT_TRUE(files.back()->write(first.data(), first.size()));
    ASSERT_TRUE(files.back()->write(second.data(), second.size()));
    // writers() counts across the process: it grows to kMaxWriters and stays there, so the last
    // two files are written by their callers.
    EXPECT_EQ(std::min(i + 1, SpoolFile::kMaxWriters), SpoolFile::writers());
  }
  for (auto& file : files) {
    const std::string path = file->release();
    ASSERT_FALSE(path.empty());
    // Files written by a thread and files written inline must both hold first + second.
    EXPECT_TRUE(contentsOf(path) == first + second);
    ::unlink(path.c_str());
  }
  EXPECT_EQ(0u, SpoolFile::writers());
}

// Files written at once by many callers (uploads on several connections): each arrives
// whole, and no more writer threads run than the bound.
TEST(SpoolFile, FilesWrittenAtOnceEachArriveWholeWithinTheBound) {
  using Wt::Http::detail::SpoolFile;
  const std::size_t callers = SpoolFile::kMaxWriters + 2;
  std::vector<std::string> paths(callers), expected(callers);
  std::atomic<std::size_t> mostWriters{0};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < callers; ++i) {
    // Every caller's data is past the threshold and differs in size and seed, so crossed data
    // between files would show.
    expected[i] = patterned(3 * SpoolFile::kWriteBehindAfter + 1000 * i, static_cast<unsigned>(i));
    threads.emplace_back([&, i] {
      std::string error;
      auto file = SpoolFile::create(Wt::Http::detail::spoolDirectory(), error);
      // When create() fails, paths[i] stays empty and the check after the joins reports it.
      if (!file) return;
      for (std::size_t at = 0; at < expected[i].size(); at += 100000) {
        if (!file->write(expected[i].data() + at,
                         std::min<std::size_t>(100000, expected[i].size() - at)))
          return;
        std::size_t seen = SpoolFile::writers(), most = mostWriters.load();
        // compare_exchange_weak reloads most on failure, so the loop ends once most is at least
        // seen; spurious failures just retry.
        while (seen > most && !mostWriters.compare_exchange_weak(most, seen)) {
        }
      }
      paths[i] = file->release();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_LE(mostWriters.load(), SpoolFile::kMaxWriters);
  // Every file was released in its own thread, so no writer thread is left.
  EXPECT_EQ(0u, SpoolFile::writers());
  for (std::size_t i = 0; i < callers; ++i) {
    ASSERT_FALSE(paths[i].empty()) << "caller " << i;
    EXPECT_TRUE(contentsOf(paths[i]) == expected[i]) << "caller " << i;
    ::unlink(paths[i].c_str());
  }
}

// A disk that fills (the file's descriptor pointed at /dev/full): the caller's own write
// fails at once, the thread's at a later write or at release(), which then hands over
// nothing and removes the file. The thread is joined either way.
TEST(SpoolFile, AFailedWriteIsReportedLaterAndTheFileRemoved) {
  using Wt::Http::detail::SpoolFile;
  // Every write to /dev/full fails with ENOSPC.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const std::string head = patterned(SpoolFile::kWriteBehindAfter, 3);
  const std::string piece = patterned(256 * 1024, 4);
  struct Case {
    const char* what;
    bool behind;         // the head is written first, so that a thread writes the rest
    std::size_t pieces;  // written after the disk filled
  };
  // The head is exactly the threshold, so in the last two cases the pieces after it are queued for
  // the thread.
  for (const Case c :
       {Case{"by the caller", false, 1}, Case{"by the thread, seen at the end", true, 1},
        Case{"by the thread, seen at a write", true, 200}}) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto file = SpoolFile::create(Wt::Http::detail::spoolDirectory(), error);
    ASSERT_TRUE(file) << error;
    const std::string path = file->path();
    if (c.behind) {
      ASSERT_TRUE(file->write(head.data(), head.size()));
    }
    // dup2 puts /dev/full under the file's own descriptor number, so later writes fail while path
    // still names the real file on disk.
    ASSERT_GE(::dup2(full, descriptorOf(path)), 0);
    std::size_t failedAt = 0;
    // The loop stops at the first refused write, recording which one it was.
    for (std::size_t i = 1; i <= c.pieces && !failedAt; ++i)
      if (!file->write(piece.data(), piece.size())) failedAt = i;
    if (!c.behind) {
      EXPECT_EQ(1u, failedAt) << "written by the caller, it fails at once";
    }
    if (c.pieces > 1) {
      // 200 pieces of 256 KiB reach the thread's failure before the loop ends, while one piece is
      // not enough for that.
      EXPECT_NE(0u, failedAt) << "a write reports the thread's failure";
      EXPECT_FALSE(file->write("x", 1)) << "and every write after it";
    }
    // A failed file hands over an empty path from release().
    EXPECT_EQ("", file->release());
    EXPECT_EQ(ENOSPC, file->error()) << "the failed write's errno, for the log";
    EXPECT_EQ(0u, SpoolFile::writers());
    struct stat info;
    EXPECT_NE(0, ::stat(path.c_str(), &info)) << "the file is removed";
  }
  ::close(full);
}

// An upload cut short drops its file while the thread still has bytes queued: the thread
// stops, and neither it nor the file is left.
TEST(SpoolFile, DroppedWhileWritingBehindLeavesNoFileAndNoThread) {
  using Wt::Http::detail::SpoolFile;
  // Three pieces of 3 MiB pass the threshold, so one thread is writing when the file is dropped.
  const std::string piece = patterned(3 << 20, 5);
  std::string error;
  auto file = SpoolFile::create(Wt::Http::detail::spoolDirectory(), error);
  ASSERT_TRUE(file) << error;
  const std::string path = file->path();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(file->write(piece.data(), piece.size()));
  EXPECT_EQ(1u, SpoolFile::writers());
  // Dropping an unreleased file with bytes still queued ends its thread and removes the file
  // before reset() returns.
  file.reset();
  EXPECT_EQ(0u, SpoolFile::writers());
  struct stat info;
  EXPECT_NE(0, ::stat(path.c_str(), &info));
}

}  // namespace
