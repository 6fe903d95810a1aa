#include "BatchQuery.h"

#include <CodePage.h>
#include <Query.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ConsoleText.h"
#include "HelpFormatter.h"
#include "RecordWriter.h"
#include "System.h"

namespace idq {
namespace {

// Input is read and answered in blocks of whole lines of about this size; with at most two
// blocks in flight per thread, memory stays bounded whatever the length of the file.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr char kStdinName[] = "<stdin>";

struct TSettings {
  TEncoding encoding = TEncoding::Utf8;
  TOutputFormat format = TOutputFormat::Tsv;
  bool header = false;
  bool printTable = false;
  unsigned jobs = 1;
  std::vector<std::string> files;
};

// A failure that ends the run with status 2 after its message.
struct TFatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Read right after the failed write, errno holds its cause.
TFatalError WriteError() {
  std::string message = "cannot write to standard output";
  if (errno != 0) message += std::string(": ") + std::strerror(errno);
  return TFatalError(message);
}

class TStreamSource final : public TByteSource {
 public:
  explicit TStreamSource(std::istream& in) : in_(in) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    in_.read(buffer, static_cast<std::streamsize>(size));
    if (in_.bad()) throw TReadError("read error");
    return static_cast<std::size_t>(in_.gcount());
  }

 private:
  std::istream& in_;
};

// Whole lines of one input, and their answers once a worker is done with them.
struct TChunk {
  std::string input;  // each line ends in '\n', except the last line of an input that lacks it
  bool startsInput = false;
  std::string_view inputName;
  std::string output;
  std::vector<std::size_t> invalidLines;  // indices of lines that were not valid UTF-8
  std::exception_ptr failure;
  bool done = false;
};

void AnswerChunk(TChunk& chunk, TEncoding encoding, const TDivisionTable& table,
                 TRecordWriter& writer) {
  chunk.output.clear();
  chunk.invalidLines.clear();
  std::string gbkStorage;
  std::string_view rest = chunk.input;
  for (std::size_t index = 0; !rest.empty(); ++index) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view gbk = line;
    if (encoding == TEncoding::Utf8 && std::any_of(line.begin(), line.end(), [](char c) {
          return static_cast<unsigned char>(c) >= 0x80;
        })) {
      bool invalid = false;
      gbkStorage = Utf8ToGbk(line, &invalid);
      gbk = gbkStorage;
      if (invalid) chunk.invalidLines.push_back(index);
    }
    writer.AppendRecord(chunk.output, line, QueryIdNumber(gbk, table));
  }
}

// Answers chunks in order: on the calling thread for one job, else on a pool of workers while
// the calling thread reads and writes. Chunks are recycled, so memory stays bounded.
class TPipeline {
 public:
  TPipeline(const TSettings& settings, const TDivisionTable& table, std::ostream& out,
            std::ostream& err)
      : settings_(settings), table_(table), out_(out), err_(err) {
    if (settings.jobs > 1) {
      for (unsigned i = 0; i < settings.jobs; ++i) workers_.emplace_back([this] { Work(); });
    } else {
      localWriter_ = std::make_unique<TRecordWriter>(settings.format, settings.encoding);
    }
  }

  ~TPipeline() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      todo_.clear();
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  TPipeline(const TPipeline&) = delete;
  TPipeline& operator=(const TPipeline&) = delete;

  bool HadInvalidInput() const { return hadInvalidInput_; }

  std::unique_ptr<TChunk> NewChunk() {
    std::unique_ptr<TChunk> chunk;
    if (!spare_.empty()) {
      chunk = std::move(spare_.back());
      spare_.pop_back();
    } else {
      chunk = std::make_unique<TChunk>();
    }
    chunk->input.clear();
    chunk->done = false;
    chunk->failure = nullptr;
    return chunk;
  }

  void Submit(std::unique_ptr<TChunk> chunk) {
    if (workers_.empty()) {
      AnswerChunk(*chunk, settings_.encoding, table_, *localWriter_);
      Write(std::move(chunk));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      todo_.push_back(chunk.get());
    }
    workReady_.notify_one();
    inFlight_.push_back(std::move(chunk));
    if (inFlight_.size() >= 2 * workers_.size()) WriteOldest();
  }

  // Writes every submitted chunk.
  void Drain() {
    while (!inFlight_.empty()) WriteOldest();
  }

 private:
  void Work() {
    TRecordWriter writer(settings_.format, settings_.encoding);
    for (;;) {
      TChunk* chunk = nullptr;
      {
        std::unique_lock lock(mutex_);
        workReady_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
        if (stopping_) return;
        chunk = todo_.front();
        todo_.pop_front();
      }
      try {
        AnswerChunk(*chunk, settings_.encoding, table_, writer);
      } catch (...) {
        chunk->failure = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        chunk->done = true;
      }
      chunkDone_.notify_all();
    }
  }

  void WriteOldest() {
    std::unique_ptr<TChunk> chunk = std::move(inFlight_.front());
    inFlight_.pop_front();
    {
      std::unique_lock lock(mutex_);
      chunkDone_.wait(lock, [&] { return chunk->done; });
    }
    if (chunk->failure) std::rethrow_exception(chunk->failure);
    Write(std::move(chunk));
  }

  void Write(std::unique_ptr<TChunk> chunk) {
    if (chunk->startsInput) linesBefore_ = 0;
    errno = 0;
    out_.write(chunk->output.data(), static_cast<std::streamsize>(chunk->output.size()));
    if (!out_) throw WriteError();
    for (std::size_t index : chunk->invalidLines) {
      err_ << "idquery-cli: " << chunk->inputName << ':' << linesBefore_ + index + 1
           << ": invalid UTF-8, answered with \"?\" in its place\n";
      hadInvalidInput_ = true;
    }
    linesBefore_ +=
        static_cast<std::size_t>(std::count(chunk->input.begin(), chunk->input.end(), '\n'));
    spare_.push_back(std::move(chunk));
  }

  const TSettings& settings_;
  const TDivisionTable& table_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<TRecordWriter> localWriter_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable chunkDone_;
  std::deque<TChunk*> todo_;
  bool stopping_ = false;
  std::deque<std::unique_ptr<TChunk>> inFlight_;
  std::vector<std::unique_ptr<TChunk>> spare_;
  std::size_t linesBefore_ = 0;  // lines of the current input before the chunk being written
  bool hadInvalidInput_ = false;
};

// Feeds one input to the pipeline in blocks of whole lines. On a read error the complete lines
// read so far are answered and the partial line after them is dropped; then TReadError.
// A byte order mark that opens a UTF-8 input (as some editors write) is no part of its first line.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

void FeedInput(TByteSource& source, std::string_view name, TEncoding encoding,
               TPipeline& pipeline) {
  std::string carry;
  bool first = true;
  for (bool atEnd = false; !atEnd;) {
    std::unique_ptr<TChunk> chunk = pipeline.NewChunk();
    chunk->input.swap(carry);
    std::size_t lastBreak = std::string::npos;
    try {
      // A line longer than a block keeps the chunk growing until its end arrives.
      while (lastBreak == std::string::npos) {
        std::size_t filled = chunk->input.size();
        chunk->input.resize(filled + kBlockBytes);
        std::size_t count = source.Read(chunk->input.data() + filled, kBlockBytes);
        chunk->input.resize(filled + count);
        if (count == 0) {
          atEnd = true;
          break;
        }
        lastBreak = chunk->input.rfind('\n');
      }
    } catch (const TReadError&) {
      std::size_t complete = chunk->input.rfind('\n');
      chunk->input.resize(complete == std::string::npos ? 0 : complete + 1);
      if (!chunk->input.empty()) {
        chunk->startsInput = first;
        chunk->inputName = name;
        pipeline.Submit(std::move(chunk));
      }
      throw;
    }
    if (!atEnd) {
      carry.assign(chunk->input, lastBreak + 1);
      chunk->input.resize(lastBreak + 1);
    }
    if (first && encoding == TEncoding::Utf8 && chunk->input.starts_with(kUtf8ByteOrderMark)) {
      chunk->input.erase(0, kUtf8ByteOrderMark.size());
    }
    if (chunk->input.empty()) break;
    chunk->startsInput = first;
    chunk->inputName = name;
    first = false;
    pipeline.Submit(std::move(chunk));
  }
}

// Writes `text` and flushes the stream; a failed write keeps its errno, as the stream stops
// writing once it has failed.
void WriteAndFlush(std::ostream& out, std::string_view text) {
  errno = 0;
  out << text;
  out.flush();
  if (!out) throw WriteError();
}

constexpr char kDescription[] =
    "Answer each line of the FILEs with the check character result, birth date, sex\n"
    "and place of household registration of the mainland-China resident identity\n"
    "number it holds: one output line for every input line, in order.\n"
    "With no FILE, or when FILE is -, read standard input.\n";

constexpr char kFooter[] =
    "Exit status:\n"
    "  0  every line answered cleanly\n"
    "  1  every line answered, but some lines were not valid UTF-8\n"
    "  2  a usage error, an input that cannot be opened or read, or output that\n"
    "     cannot be written\n"
    "\n"
    "Example:\n"
    "  idquery-cli --format=csv --encoding=gbk numbers.txt > answers.csv\n";

// Parses the options; returns the exit status when the run ends here (help, version, error).
std::optional<int> ParseSettings(std::span<const std::string> args, TSettings& settings,
                                 std::ostream& out, std::ostream& err) {
  CLI::App app(kDescription, "idquery-cli");
  app.formatter(std::make_shared<TGnuHelpFormatter>());
  app.footer(kFooter);
  // A file named /data/numbers.txt is a file on every system, not an option.
  app.allow_windows_style_options(false);

  std::string encoding = "utf-8";
  std::string format = "tsv";
  settings.jobs = AvailableCores();
  app.add_option("--encoding", encoding,
                 "encoding of the input lines and of TSV and CSV output: utf-8 or gbk "
                 "(default: utf-8)")
      ->type_name("ENCODING")
      ->check(CLI::IsMember({"utf-8", "gbk"}, CLI::ignore_case).description(""));
  app.add_option("--format", format,
                 "output format: tsv, csv or json; JSON lines are always UTF-8 (default: tsv)")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"tsv", "csv", "json"}, CLI::ignore_case).description(""));
  CLI::Option* header = app.add_flag("--header", settings.header,
                                     "start TSV or CSV output with a line naming the fields");
  app.add_option("--jobs", settings.jobs,
                 "answer lines on N threads, 1 to 1024, keeping their order; 1 answers on the "
                 "main thread (default: the number of cores available)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u).description(""));
  CLI::Option* files = app.add_option("FILE", settings.files);
  app.add_flag("--table", settings.printTable,
               "write the built-in division table, one row per line, and exit")
      ->excludes(files)
      ->excludes(header);
  // Added last, they are listed last.
  app.set_help_flag("--help", "display this help and exit");
  app.set_version_flag("--version", std::string("idquery-cli ") + IDQUERY_VERSION,
                       "output version information and exit");

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them reversed
  try {
    app.parse(reversed);
    if (settings.header && format == "json") {
      throw CLI::ValidationError("--header", "applies to the tsv and csv formats only");
    }
  } catch (const CLI::CallForHelp&) {
    WriteAndFlush(out, app.help());
    return kExitClean;
  } catch (const CLI::CallForVersion& version) {
    WriteAndFlush(out, version.what() + std::string("\n"));
    return kExitClean;
  } catch (const CLI::ParseError& error) {
    err << "idquery-cli: " << error.what() << "\nTry 'idquery-cli --help' for more information.\n";
    return kExitFailure;
  }
  settings.encoding = encoding == "gbk" ? TEncoding::Gbk : TEncoding::Utf8;
  settings.format = format == "csv"    ? TOutputFormat::Csv
                    : format == "json" ? TOutputFormat::Json
                                       : TOutputFormat::Tsv;
  return std::nullopt;
}

void WriteTable(const TDivisionTable& table, TEncoding encoding, std::ostream& out) {
  if (encoding == TEncoding::Gbk) {
    WriteAndFlush(out, table.Text());
    return;
  }
  std::string text;
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    text += GbkToUtf8(table.Row(row));
    text += '\n';
  }
  WriteAndFlush(out, text);
}

}  // namespace

int RunCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err, const TDivisionTable& table) {
  TSettings settings;
  bool failed = false;
  try {
    if (std::optional<int> status = ParseSettings(args, settings, out, err)) return *status;
    if (auto* console = dynamic_cast<TConsoleText*>(out.rdbuf())) {
      console->SetEncoding(settings.format == TOutputFormat::Json ? TEncoding::Utf8
                                                                  : settings.encoding);
    }
    if (settings.printTable) {
      WriteTable(table, settings.encoding, out);
      return kExitClean;
    }
    std::vector<std::string> inputs = settings.files;
    if (inputs.empty()) inputs.emplace_back("-");

    TPipeline pipeline(settings, table, out, err);
    TRecordWriter headerWriter(settings.format, settings.encoding);
    if (settings.header) out << headerWriter.HeaderLine();
    for (const std::string& name : inputs) {
      // An input that cannot be read is reported and skipped, as cat and grep do.
      try {
        if (name == "-") {
          TStreamSource source(in);
          FeedInput(source, kStdinName, settings.encoding, pipeline);
          continue;
        }
        std::unique_ptr<TByteSource> source = OpenInputFile(name);
        FeedInput(*source, name, settings.encoding, pipeline);
      } catch (const TOpenError& error) {
        pipeline.Drain();
        err << "idquery-cli: cannot open " << name << ": " << error.what() << '\n';
        failed = true;
      } catch (const TReadError& error) {
        pipeline.Drain();
        err << "idquery-cli: cannot read " << (name == "-" ? kStdinName : name) << ": "
            << error.what() << '\n';
        failed = true;
      }
    }
    pipeline.Drain();
    WriteAndFlush(out, {});
    if (failed) return kExitFailure;
    return pipeline.HadInvalidInput() ? kExitEncodingProblem : kExitClean;
  } catch (const std::exception& error) {
    err << "idquery-cli: " << error.what() << '\n';
  }
  return kExitFailure;
}

}  // namespace idq
