#pragma once

// The encodings and output formats of idquery-cli, for every part that reads or writes them.

namespace idq {

enum class TEncoding { Utf8, Gbk };
enum class TOutputFormat { Tsv, Csv, Json };

}  // namespace idq
