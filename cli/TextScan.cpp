#include "TextScan.h"

#include <core/Confidence.h>
#include <core/Pseudonymizer.h>
#include <data/BuiltInCodes.h>
#include <platform/CodePage.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "Output.h"
#include "Pipeline.h"

namespace idq {
namespace {

// Read at a time, and the size of a piece of a longer line, unless --max-record-bytes is less.
constexpr std::size_t kReadSize = std::size_t{1} << 20;
// Past this many lines not valid in the encoding, an input's are only counted.
constexpr std::size_t kShownPerProblem = 100;
// While the input has nothing to give, parts in the works are written as they are done, and the
// input is looked at again this often.
constexpr int kInputPollMilliseconds = 1;

const char* NameOf(TTextEncoding encoding) {
  return encoding == TTextEncoding::Utf8 ? "UTF-8" : "GBK";
}

std::size_t CountLineEnds(std::string_view text) {
  std::size_t count = 0;
  for (const char *at = text.data(), *end = at + text.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))));
       ++at)
    ++count;
  return count;
}

}  // namespace

TTextScan::TTextScan(const TSettings& settings, const TDivisionTable& table, std::ostream& out,
                     std::ostream& err)
    : settings_(settings),
      table_(table),
      out_(out),
      err_(err),
      findOptions_{.encoding = settings.encoding == TEncoding::Gbk ? TTextEncoding::Gbk
                                                                   : TTextEncoding::Utf8,
                   .spaced = settings.spaced,
                   .countColumns = settings.mode == TMode::Find},
      blockBytes_(std::min(kReadSize, settings.maxRecordBytes)),
      today_(Today()) {}

TTextScan::~TTextScan() { ClearSecret(key_.data(), key_.size()); }

void TTextScan::WriteHeader() {
  std::string line;
  TRecordWriter(settings_.format, settings_.encoding, settings_.spreadsheet, settings_.delimiter,
                settings_.fields)
      .AppendFoundHeader(line, !settings_.redact);
  WriteOutput(out_, line);
}

void TTextScan::Scan(TByteSource& source, std::string_view name) {
  if (file_ != nullptr) CommitFileOutput();
  if (settings_.inPlace || !settings_.outputDir.empty()) BeginFileOutput(name);
  input_.name = name;
  lineNumber_ = 1;
  textOffset_ = 0;
  lineColumn_ = 0;
  inWord_ = false;
  inLine_ = false;
  before_.clear();
  lastReported_ = 0;
  invalidLines_ = 0;
  foundOfInput_ = 0;
  writtenLine_ = 1;
  pending_.clear();
  pendingBytes_ = 0;
  try {
    WriteBeforeWaiting(source);
    std::size_t searched = 0;
    for (bool more = StartInput(source); more; more = ReadBlock(source)) {
      HandOut(searched);
      searched = pendingBytes_;
      WriteBeforeWaiting(source);
    }
    pending_.resize(pendingBytes_);
    std::string oddByte;
    if (utf16_) oddByte = utf16_->Finish(pending_);
    pendingBytes_ = pending_.size();
    const bool unended = pendingBytes_ > 0 || inLine_;
    if (pendingBytes_ > 0) Submit(pendingBytes_, false);
    WriteAll();
    if (settings_.mode == TMode::Mask) {
      // An odd last byte of UTF-16 is no character: it is copied as it was.
      Put(oddByte, false);
      // The next input's first line starts a line of its own.
      if (unended) {
        lineEnd_.clear();
        EncodeUtf16("\n", utf16_ && utf16_->BigEndian(), lineEnd_);
        if (!utf16_) lineEnd_.assign(1, '\n');
      }
    }
  } catch (...) {
    utf16_.reset();
    if (file_ != nullptr) {
      WriteAll(false);
      AbandonFileOutput();
    } else {
      WriteAll();
    }
    throw;
  }
  utf16_.reset();
  if (settings_.counts) {
    err_ << "idquery-cli: " << input_.name << ": " << foundOfInput_ << " number"
         << (foundOfInput_ == 1 ? "" : "s")
         << (settings_.mode == TMode::Mask ? " masked" : " found") << '\n';
  }
  if (invalidLines_ > kShownPerProblem) {
    err_ << "idquery-cli: " << input_.name << ": " << invalidLines_ - kShownPerProblem
         << " more lines not valid " << NameOf(input_.options.encoding) << ", not shown\n";
  }
}

bool TTextScan::StartInput(TByteSource& source) {
  input_.options = findOptions_;
  input_.utf16 = false;
  input_.replacement = settings_.encoding == TEncoding::Gbk ? Utf8ToGbk(settings_.replaceWith)
                                                            : settings_.replaceWith;
  // A pipe may give the first bytes one by one.
  std::string start(std::max<std::size_t>(blockBytes_, 4), '\0');
  std::size_t count = source.Read(start.data(), start.size());
  while (count > 0 && count < start.size() &&
         MayOpenByteOrderMark(std::string_view(start.data(), count))) {
    const std::size_t more = source.Read(start.data() + count, start.size() - count);
    if (more == 0) break;
    count += more;
  }
  start.resize(count);
  const TUnicodeForm form = UnicodeFormOf(start);
  if (form == TUnicodeForm::Utf32Le || form == TUnicodeForm::Utf32Be) {
    throw TInputRefused(DescribeForm(form) +
                        ", not read: save it as UTF-8, UTF-16 or GBK, or convert it, e.g. with "
                        "iconv -f UTF-32 -t UTF-8");
  }
  const bool utf16 = form == TUnicodeForm::Utf16Le || form == TUnicodeForm::Utf16Be;
  // A UTF-8 mark is no character of the first line either.
  if (!utf16 && !(form == TUnicodeForm::Utf8 && input_.options.encoding == TTextEncoding::Utf8)) {
    pending_.append(start);
    pendingBytes_ = pending_.size();
    return count > 0;
  }
  const std::string_view mark = ByteOrderMarkOf(form);
  // No part of the input is in the works yet.
  if (settings_.mode == TMode::Mask) Put(mark, false);
  textOffset_ = mark.size();
  const std::string_view rest = std::string_view(start).substr(mark.size());
  if (!utf16) {
    pending_.append(rest);
    pendingBytes_ = pending_.size();
    return true;
  }
  utf16_.emplace(form == TUnicodeForm::Utf16Be);
  input_.utf16 = true;
  input_.bigEndian = utf16_->BigEndian();
  input_.options.encoding = TTextEncoding::Utf8;
  input_.replacement = settings_.replaceWith;
  utf16_->Decode(rest, pending_);
  pendingBytes_ = pending_.size();
  return true;
}

bool TTextScan::ReadBlock(TByteSource& source) {
  if (utf16_) {
    raw_.resize(blockBytes_);
    raw_.resize(source.Read(raw_.data(), raw_.size()));
    if (raw_.empty()) return false;
    pending_.resize(pendingBytes_);
    utf16_->Decode(raw_, pending_);
    pendingBytes_ = pending_.size();
    return true;
  }
  // Read into the room after the bytes, which is only made (and filled) when there is too little.
  if (pending_.size() < pendingBytes_ + blockBytes_) pending_.resize(pendingBytes_ + blockBytes_);
  const std::size_t count = source.Read(pending_.data() + pendingBytes_, blockBytes_);
  pendingBytes_ += count;
  return count > 0;
}

void TTextScan::HandOut(std::size_t searched) {
  const std::string_view pending(pending_.data(), pendingBytes_);
  const std::size_t lastEnd = pending.substr(searched).rfind('\n');
  if (lastEnd != std::string_view::npos) return Submit(searched + lastEnd + 1, false);
  if (pendingBytes_ < blockBytes_) return;
  // The unended line is long: a piece of it is scanned, cut where no number can be.
  const TCutPoint cut = LastCutPoint(pending, input_.options, blockBytes_);
  if (cut.at != 0) Submit(cut.at, cut.inWord);
}

void TTextScan::Submit(std::size_t end, bool inWordAfter) {
  std::unique_ptr<TScanChunk> chunk;
  if (spare_.empty()) {
    chunk = std::make_unique<TScanChunk>();
  } else {
    chunk = std::move(spare_.back());
    spare_.pop_back();
  }
  mostHeld_ = std::max(mostHeld_, pendingBytes_);
  // The part takes the buffer; only the rest is copied, into the buffer of a part written.
  chunk->text.swap(pending_);
  const std::size_t rest = pendingBytes_ - end;
  if (pending_.size() < rest + blockBytes_) pending_.resize(rest + blockBytes_);
  std::memcpy(pending_.data(), chunk->text.data() + end, rest);
  pendingBytes_ = rest;
  chunk->text.resize(end);
  // Only records tell their lines: the lines of a report are counted as the parts are written.
  chunk->line = settings_.mode == TMode::Find ? lineNumber_ : 1;
  chunk->offset = textOffset_;
  chunk->column = lineColumn_;
  chunk->inWord = inWord_;
  chunk->before = before_;

  // Where the next part stands.
  const std::string_view part = chunk->text;
  const std::size_t lastEnd = part.rfind('\n');
  if (settings_.mode == TMode::Find) lineNumber_ += CountLineEnds(part);
  if (lastEnd != std::string_view::npos) {
    lineColumn_ = 0;
    before_.clear();
  }
  const std::string_view unended =
      lastEnd == std::string_view::npos ? part : part.substr(lastEnd + 1);
  if (findOptions_.countColumns) lineColumn_ += CountCharacters(unended, input_.options.encoding);
  if (unended.size() >= kKeywordWindowBytes) {
    before_.assign(unended.substr(unended.size() - kKeywordWindowBytes));
  } else {
    before_.append(unended);
    if (before_.size() > kKeywordWindowBytes)
      before_.erase(0, before_.size() - kKeywordWindowBytes);
  }
  inWord_ = inWordAfter;
  inLine_ = !unended.empty();
  if (settings_.mode == TMode::Find) textOffset_ += input_.utf16 ? Utf16Size(part) : part.size();

  // An input read in one block needs no threads.
  if (++submitted_ == 2 && settings_.jobs > 1) workers_ = StartWorkers(pool_, settings_.jobs, err_);
  TScanChunk& submitted = *chunk;
  inFlight_.push_back(std::move(chunk));
  pool_.Start(submitted.scanning, 1, workers_ == 0 ? 0 : 1,
              [this, &submitted](std::size_t) { ScanChunk(submitted); });
  if (inFlight_.size() >= std::max<std::size_t>(2 * workers_, 1)) WriteOldest();
}

void TTextScan::ScanChunk(TScanChunk& chunk) {
  std::unique_ptr<TChunkScanner> scanner;
  {
    std::lock_guard lock(scannersMutex_);
    if (!idleScanners_.empty()) {
      scanner = std::move(idleScanners_.back());
      idleScanners_.pop_back();
    }
  }
  if (!scanner)
    scanner = std::make_unique<TChunkScanner>(settings_, table_, today_, key_, regions_);
  scanner->Scan(chunk, input_);
  std::lock_guard lock(scannersMutex_);
  idleScanners_.push_back(std::move(scanner));
}

void TTextScan::WriteBeforeWaiting(TByteSource& source) {
  if (source.AwaitInput(0)) return;
  // Input that arrives meanwhile is read on at once, which keeps the threads busy.
  while (!WriteFinished()) {
    if (source.AwaitInput(kInputPollMilliseconds)) return;
  }
  Put({}, true);
}

bool TTextScan::WriteFinished() {
  while (!inFlight_.empty()) {
    if (!pool_.Done(inFlight_.front()->scanning)) return false;
    WriteOldest();
  }
  return true;
}

void TTextScan::WriteOldest() {
  std::unique_ptr<TScanChunk> chunk = std::move(inFlight_.front());
  inFlight_.pop_front();
  pool_.Finish(chunk->scanning);
  WriteChunk(*chunk);
  spare_.push_back(std::move(chunk));
}

void TTextScan::WriteAll(bool write) {
  while (!inFlight_.empty()) {
    if (write) {
      WriteOldest();
      continue;
    }
    const std::unique_ptr<TScanChunk> chunk = std::move(inFlight_.front());
    inFlight_.pop_front();
    try {
      pool_.Finish(chunk->scanning);
    } catch (...) {
      // What the input failed with is told; the copy is abandoned all the same.
    }
  }
}

void TTextScan::WriteChunk(TScanChunk& chunk) {
  const std::string_view output = chunk.output;
  std::size_t written = 0;
  for (const TInvalidLine& invalid : chunk.invalid) {
    const std::size_t line = writtenLine_ + invalid.line - chunk.line;
    if (line == lastReported_) continue;  // a line in pieces is reported once
    lastReported_ = line;
    // Whatever was written before the message comes first.
    Put(output.substr(written, invalid.outputBefore - written), true);
    written = invalid.outputBefore;
    ReportInvalidLine(line);
  }
  writtenLine_ += chunk.lineEnds;
  Put(output.substr(written), false);
  foundOfInput_ += chunk.found;
  if (settings_.mode == TMode::Find && chunk.found > 0) foundAny_ = true;
  if (Interrupted()) throw TInterrupted();
}

void TTextScan::ReportInvalidLine(std::size_t line) {
  reportedAny_ = true;
  if (++invalidLines_ > kShownPerProblem) return;
  const bool utf8 = input_.options.encoding == TTextEncoding::Utf8;
  err_ << "idquery-cli: " << input_.name << ':' << line << ": not valid "
       << NameOf(input_.options.encoding) << ", scanned as it is (is it "
       << (utf8 ? "GBK? try --encoding gbk" : "UTF-8? try --encoding utf-8") << ")\n";
}

void TTextScan::Put(std::string_view bytes, bool flush) {
  if (!bytes.empty() && !lineEnd_.empty()) Put(std::exchange(lineEnd_, {}), false);
  if (file_ != nullptr) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
      const std::string cause = errno != 0 ? std::strerror(errno) : "a write failed";
      AbandonFileOutput();
      throw TFatalError("cannot write " + fileTemporary_.string() + ": " + cause);
    }
    return;
  }
  if (flush) {
    WriteAndFlush(out_, bytes);
  } else {
    WriteOutput(out_, bytes);
  }
}

void TTextScan::BeginFileOutput(std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path source(std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
  fileTarget_ =
      settings_.inPlace
          ? source
          : fs::path(std::u8string(reinterpret_cast<const char8_t*>(settings_.outputDir.data()),
                                   settings_.outputDir.size())) /
                source.filename();
  if (!settings_.inPlace && !targets_.insert(fs::weakly_canonical(fileTarget_)).second) {
    throw TInputRefused("its copy would replace " + fileTarget_.string() +
                        ", written from an input before");
  }
  // Beside its target, so that the rename replaces it in one step.
  std::string temporaryName = fileTarget_.filename().string();
  temporaryName.insert(0, 1, '.');
  temporaryName.append(".idquery-partial");
  fileTemporary_ = fileTarget_.parent_path() / temporaryName;
  file_ = OpenFileToWrite(fileTemporary_);
  if (file_ == nullptr)
    throw TFatalError("cannot write " + fileTemporary_.string() + ": " + std::strerror(errno));
  lineEnd_.clear();
}

void TTextScan::CommitFileOutput() {
  namespace fs = std::filesystem;
  std::FILE* file = std::exchange(file_, nullptr);
  errno = 0;
  const bool synced = SyncToDisk(file);
  const std::string cause = errno != 0 ? std::strerror(errno) : "a write failed";
  if (std::fclose(file) != 0 || !synced) {
    fs::remove(fileTemporary_);
    throw TFatalError("cannot write " + fileTemporary_.string() + ": " + cause);
  }
  std::error_code error;
  // The copy has the permissions of what it replaces, or of its input.
  const fs::path model =
      settings_.inPlace
          ? fileTarget_
          : fs::path(std::u8string(reinterpret_cast<const char8_t*>(input_.name.data()),
                                   input_.name.size()));
  fs::permissions(fileTemporary_, fs::status(model).permissions(), error);
  std::string failure;
  if (!MoveIntoPlace(fileTemporary_, fileTarget_, failure)) {
    fs::remove(fileTemporary_, error);
    throw TFatalError("cannot replace " + fileTarget_.string() + ": " + failure);
  }
}

void TTextScan::AbandonFileOutput() {
  std::fclose(std::exchange(file_, nullptr));
  std::error_code ignored;
  std::filesystem::remove(fileTemporary_, ignored);
}

void TTextScan::LoadPseudonymKey() {
  const std::string& name = settings_.pseudonymKeyFile;
  std::ifstream file(std::filesystem::path(reinterpret_cast<const char8_t*>(name.c_str())),
                     std::ios::binary);
  std::string key((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Only the key's size is ever told, never a byte of it.
  if (!file.is_open() || file.bad()) {
    throw TFatalError("--pseudonymize: cannot read the key file " + name);
  }
  if (key.size() < kShortestPseudonymKey) {
    ClearSecret(key.data(), key.size());
    throw TFatalError("--pseudonymize: the key file " + name + " holds " +
                      std::to_string(key.size()) + " bytes, fewer than the " +
                      std::to_string(kShortestPseudonymKey) +
                      " a key needs (make one with head -c 32 /dev/urandom)");
  }
  // Kept for the scanner of each thread, and cleared with the scan.
  key_ = std::move(key);
  regions_ = SurrogateRegions(table_, BuiltInCodeHistory());
}

void TTextScan::Finish() {
  if (file_ != nullptr) CommitFileOutput();
  Put({}, true);
}

}  // namespace idq
