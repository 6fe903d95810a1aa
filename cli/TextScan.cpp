#include "TextScan.h"

#include <core/Answer.h>
#include <core/Confidence.h>
#include <core/NumberMaker.h>
#include <core/NumberValidity.h>
#include <core/Pseudonymizer.h>
#include <data/BuiltInCodes.h>
#include <platform/CodePage.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "Output.h"

namespace idq {
namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 20;
// Output is written once this much has gathered.
constexpr std::size_t kWriteSize = std::size_t{1} << 20;
// Past this many lines not valid in the encoding, an input's are only counted.
constexpr std::size_t kShownPerProblem = 100;

const char* NameOf(TTextEncoding encoding) {
  return encoding == TTextEncoding::Utf8 ? "UTF-8" : "GBK";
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
      today_(Today()),
      writer_(settings.format, settings.encoding, settings.spreadsheet, settings.delimiter,
              settings.fields) {}

void TTextScan::WriteHeader() {
  std::string line;
  writer_.AppendFoundHeader(line, !settings_.redact);
  WriteOutput(out_, line);
}

void TTextScan::Scan(TByteSource& source, std::string_view name) {
  if (file_ != nullptr) CommitFileOutput();
  if (settings_.inPlace || !settings_.outputDir.empty()) BeginFileOutput(name);
  name_ = name;
  lineNumber_ = 0;
  inLine_ = false;
  textOffset_ = 0;
  lineColumn_ = 0;
  invalidLines_ = 0;
  foundOfInput_ = 0;
  std::string pending;  // the line not yet ended
  std::vector<char> buffer(kReadSize);
  bool first = true;
  try {
    for (;;) {
      if (!source.AwaitInput(0)) Write(true);
      const std::size_t count = source.Read(buffer.data(), buffer.size());
      std::string_view data(buffer.data(), count);
      if (first) {
        data = StartInput(source, buffer, count);
        first = false;
      } else if (count == 0) {
        break;
      }
      if (utf16_) {
        decoded_.clear();
        utf16_->Decode(data, decoded_);
        data = decoded_;
      }
      // Whole lines are scanned where they lie; only a line's unended part is copied.
      for (std::size_t end; (end = data.find('\n')) != std::string_view::npos;) {
        if (pending.empty()) {
          ScanText(data.substr(0, end + 1), true);
        } else {
          pending.append(data.substr(0, end + 1));
          ScanText(pending, true);
          pending.clear();
        }
        data.remove_prefix(end + 1);
        if (output_.size() >= kWriteSize) Write(false);
      }
      pending.append(data);
      mostHeld_ = std::max(mostHeld_, pending.size());
      if (pending.size() >= settings_.maxRecordBytes) ScanPiece(pending);
    }
    std::string oddByte;
    if (utf16_) oddByte = utf16_->Finish(pending);
    if (!pending.empty() || inLine_) {
      ScanText(pending, true);
      // The next input's first line starts a line of its own.
      if (settings_.mode == TMode::Mask) {
        std::string lineEnd;
        EncodeUtf16("\n", utf16_ && utf16_->BigEndian(), lineEnd);
        lineEnd_ = utf16_ ? lineEnd : std::string(1, '\n');
      }
    }
    // An odd last byte of UTF-16 is no character: it is copied as it was.
    if (settings_.mode == TMode::Mask) output_ += oddByte;
  } catch (...) {
    utf16_.reset();
    if (file_ != nullptr) {
      AbandonFileOutput();
    } else {
      Write(false);
    }
    throw;
  }
  utf16_.reset();
  // A copy replaces its file once the file is closed: Windows replaces no open file.
  Write(false);
  if (settings_.counts) {
    err_ << "idquery-cli: " << name_ << ": " << foundOfInput_ << " number"
         << (foundOfInput_ == 1 ? "" : "s")
         << (settings_.mode == TMode::Mask ? " masked" : " found") << '\n';
  }
  if (invalidLines_ > kShownPerProblem) {
    err_ << "idquery-cli: " << name_ << ": " << invalidLines_ - kShownPerProblem
         << " more lines not valid " << NameOf(inputOptions_.encoding) << ", not shown\n";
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
  Write(false);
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
          : fs::path(std::u8string(reinterpret_cast<const char8_t*>(name_.data()), name_.size()));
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

void TTextScan::ReportInvalidLine() {
  reportedAny_ = true;
  lineReported_ = true;
  if (++invalidLines_ > kShownPerProblem) return;
  // Whatever was written before the message comes first.
  Write(true);
  const bool utf8 = inputOptions_.encoding == TTextEncoding::Utf8;
  err_ << "idquery-cli: " << name_ << ':' << lineNumber_ << ": not valid "
       << NameOf(inputOptions_.encoding) << ", scanned as it is (is it "
       << (utf8 ? "GBK? try --encoding gbk" : "UTF-8? try --encoding utf-8") << ")\n";
}

std::string_view TTextScan::StartInput(TByteSource& source, std::vector<char>& buffer,
                                       std::size_t count) {
  inputOptions_ = findOptions_;
  replacement_ = settings_.encoding == TEncoding::Gbk ? Utf8ToGbk(settings_.replaceWith)
                                                      : settings_.replaceWith;
  // A pipe may give the first bytes one by one.
  while (count > 0 && count < buffer.size() &&
         MayOpenByteOrderMark(std::string_view(buffer.data(), count))) {
    const std::size_t more = source.Read(buffer.data() + count, buffer.size() - count);
    if (more == 0) break;
    count += more;
  }
  const std::string_view data(buffer.data(), count);
  const TUnicodeForm form = UnicodeFormOf(data);
  if (form == TUnicodeForm::Utf32Le || form == TUnicodeForm::Utf32Be) {
    throw TInputRefused(DescribeForm(form) +
                        ", not read: save it as UTF-8, UTF-16 or GBK, or convert it, e.g. with "
                        "iconv -f UTF-32 -t UTF-8");
  }
  const bool utf16 = form == TUnicodeForm::Utf16Le || form == TUnicodeForm::Utf16Be;
  // A UTF-8 mark is no character of the first line either.
  if (!utf16 && !(form == TUnicodeForm::Utf8 && inputOptions_.encoding == TTextEncoding::Utf8))
    return data;
  const std::string_view mark = ByteOrderMarkOf(form);
  if (settings_.mode == TMode::Mask) {
    output_ += lineEnd_;
    lineEnd_.clear();
    output_ += mark;
  }
  textOffset_ = mark.size();
  if (utf16) {
    utf16_.emplace(form == TUnicodeForm::Utf16Be);
    inputOptions_.encoding = TTextEncoding::Utf8;
    replacement_ = settings_.replaceWith;
  }
  return data.substr(mark.size());
}
void TTextScan::Finish() {
  if (file_ != nullptr) CommitFileOutput();
  Write(true);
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
  regions_ = SurrogateRegions(table_, BuiltInCodeHistory());
  pseudonymizer_.emplace(key, regions_, today_, settings_.surrogate);
  ClearSecret(key.data(), key.size());
}

void TTextScan::AppendHidden(std::string& out, const TFoundNumber& found,
                             std::string_view written) {
  if (!settings_.replaceWith.empty()) {
    out += replacement_;
  } else if (pseudonymizer_) {
    const std::string& surrogate = pseudonymizer_->SurrogateOf(found.number);
    AppendWithCharacters(out, written, inputOptions_.encoding,
                         [&](std::size_t index) { return surrogate[index]; });
  } else {
    AppendMasked(out, written, inputOptions_.encoding, settings_.mask);
  }
}

void TTextScan::Write(bool flush) {
  if (file_ != nullptr) {
    errno = 0;
    if (std::fwrite(output_.data(), 1, output_.size(), file_) != output_.size()) {
      const std::string cause = errno != 0 ? std::strerror(errno) : "a write failed";
      AbandonFileOutput();
      throw TFatalError("cannot write " + fileTemporary_.string() + ": " + cause);
    }
    output_.clear();
    return;
  }
  if (flush) {
    WriteAndFlush(out_, output_);
  } else {
    WriteOutput(out_, output_);
  }
  output_.clear();
}

void TTextScan::ScanPiece(std::string& pending) {
  // A cut is looked for in the last megabytes only; a line without one grows on to the next.
  const TCutPoint cut = LastCutPoint(pending, inputOptions_, kReadSize);
  if (cut.at == 0) return;
  ScanText(std::string_view(pending).substr(0, cut.at), false);
  pending.erase(0, cut.at);
  pieceInWord_ = cut.inWord;
  if (output_.size() >= kWriteSize) Write(false);
}

void TTextScan::ScanText(std::string_view text, bool endsLine) {
  if (!inLine_) {
    ++lineNumber_;
    lineColumn_ = 0;
    inLine_ = true;
    lineReported_ = false;
  }
  // UTF-16 is valid by its reading: a lone surrogate is a character of its own.
  if (!utf16_ && !lineReported_ && !IsValidText(text, inputOptions_.encoding)) ReportInvalidLine();
  output_ += lineEnd_;
  lineEnd_.clear();
  const bool masking = settings_.mode == TMode::Mask;
  // UTF-16 is masked as UTF-8, then written back.
  std::string& masked = utf16_ ? masked_ : output_;
  std::size_t copied = 0;  // bytes of the text already masked
  FindNumbers(text, inputOptions_, [&](const TFoundNumber& found) {
    if (pieceInWord_ && found.offset == 0) return;  // the end of a longer run
    const bool plausible = IsValidNumber(found.number, BuiltInCodeHistory(), today_);
    if (settings_.plausibleOnly && !plausible) return;
    const TConfidence confidence =
        ConfidenceOf(text.substr(0, found.offset), plausible, inputOptions_.encoding);
    if (confidence < settings_.minConfidence) return;
    ++foundOfInput_;
    const std::string_view written = text.substr(found.offset, found.length);
    if (masking) {
      masked.append(text.substr(copied, found.offset - copied));
      AppendHidden(masked, found, written);
      copied = found.offset + found.length;
      return;
    }
    foundAny_ = true;
    const std::size_t offset =
        textOffset_ + (utf16_ ? Utf16Size(text.substr(0, found.offset)) : found.offset);
    std::string candidate(written);
    if (settings_.redact) {
      candidate.clear();
      AppendMasked(candidate, written, inputOptions_.encoding, settings_.mask);
    }
    // UTF-16 is read as UTF-8, which GBK output converts.
    if (utf16_ && settings_.encoding == TEncoding::Gbk) candidate = Utf8ToGbk(candidate);
    const TFoundRecord record{.file = name_,
                              .line = lineNumber_,
                              .offset = offset,
                              .end = offset + (utf16_ ? Utf16Size(written) : written.size()),
                              .column = lineColumn_ + found.column + 1,
                              .candidate = candidate,
                              .plausible = plausible,
                              .confidence = NameOf(confidence)};
    if (settings_.redact) {
      writer_.AppendFoundRecord(output_, record, nullptr);
    } else {
      const TAnswer answer =
          AnswerIdNumber(found.number, table_,
                         writer_.WritesProgramFields() ? &BuiltInCodeHistory() : nullptr, today_);
      writer_.AppendFoundRecord(output_, record, &answer);
    }
  });
  if (masking) {
    masked.append(text.substr(copied));
    if (utf16_) {
      EncodeUtf16(masked_, utf16_->BigEndian(), output_);
      masked_.clear();
    }
  }
  textOffset_ += utf16_ ? Utf16Size(text) : text.size();
  pieceInWord_ = false;
  if (endsLine) {
    inLine_ = false;
  } else if (inputOptions_.countColumns) {
    lineColumn_ += CountCharacters(text, inputOptions_.encoding);
  }
}

}  // namespace idq
