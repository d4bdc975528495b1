/*
 * A strict recursive-descent JSON reader. ParseJson clears the output value and hands the text to
 * a TReader, which moves one cursor over the borrowed string. Value looks at the next character
 * and passes control to Object, Array, String, a literal or Number. Each of these moves the cursor
 * past what it read and returns false on any syntax error. Document then accepts the text only if
 * nothing but whitespace follows the one value.
 */
#include "MiniJson.h"

#include <cctype>
#include <cstdlib>

namespace clitest {
namespace {

class TReader {
public:
  explicit TReader(const std::string& s) : s_(s) {}

  // Trailing text fails, e.g. "{} x" leaves i_ short of the end.
  bool Document(TJson* v) {
    Skip();
    if (!Value(v, 0)) return false;
    Skip();
    return i_ == s_.size();
  }

private:
  void Skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool Literal(const char* word) {
    const std::string w(word);
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }

  bool Value(TJson* v, int depth) {
    // Nesting beyond 64 levels fails, which bounds the recursion; an empty or all-whitespace input
    // fails here too.
    if (depth > 64 || i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v->kind = TJson::TKind::kString;
      return String(&v->text);
    }
    // The kind is set before the word is checked, so "tru" fails in Literal and the whole parse
    // fails.
    if (c == 't' || c == 'f') {
      v->kind = TJson::TKind::kBool;
      v->boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      v->kind = TJson::TKind::kNull;
      return Literal("null");
    }
    // Any other character is tried as a number; a letter such as 'x' fails the digit check.
    return Number(v);
  }

  bool Number(TJson* v) {
    const size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) return false;
    // A leading zero takes no more digits: "012" reads only "0", and Document then fails on the
    // '1'.
    if (s_[i_] == '0') ++i_;
    else while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) return false;
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) return false;
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    v->kind = TJson::TKind::kNumber;
    // strtod sees only the span already checked, e.g. "-1.5e3" gives -1500.
    v->number = std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
    return true;
  }

  bool String(std::string* out) {
    ++i_;  // opening quote
    while (i_ < s_.size()) {
      const unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      // Raw control characters must be escaped, so a literal newline inside a string fails.
      if (c < 0x20) return false;
      if (c != '\\') {
        *out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"': *out += '"'; break;
        case '\\': *out += '\\'; break;
        case '/': *out += '/'; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u': {
          if (i_ + 4 > s_.size()) return false;
          for (size_t k = 0; k < 4; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(s_[i_ + k]))) return false;
          const long cp = std::strtol(s_.substr(i_, 4).c_str(), nullptr, 16);
          i_ += 4;
          if (cp < 0x80) *out += static_cast<char>(cp);
          else *out += '?';  // enough for these checks
          break;
        }
        default: return false;
      }
    }
    // Input that ends before the closing quote fails.
    return false;
  }

  bool Array(TJson* v, int depth) {
    v->kind = TJson::TKind::kArray;
    ++i_;
    Skip();
    // "[]" is accepted, but "[1,]" fails because Value then meets ']'.
    if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
    for (;;) {
      TJson item;
      Skip();
      if (!Value(&item, depth + 1)) return false;
      v->items.push_back(std::move(item));
      Skip();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ']') return ++i_, true;
      if (s_[i_++] != ',') return false;
    }
  }

  bool Object(TJson* v, int depth) {
    v->kind = TJson::TKind::kObject;
    ++i_;
    Skip();
    if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
    for (;;) {
      Skip();
      std::string key;
      if (i_ >= s_.size() || s_[i_] != '"' || !String(&key)) return false;
      Skip();
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      Skip();
      TJson item;
      // A repeated key fails the whole object.
      if (!Value(&item, depth + 1) || v->fields.count(key)) return false;
      v->fields.emplace(key, std::move(item));
      Skip();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == '}') return ++i_, true;
      if (s_[i_++] != ',') return false;
    }
  }

  // The string is held by reference and must outlive the reader.
  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace

bool ParseJson(const std::string& text, TJson* value) {
  *value = TJson();
  return TReader(text).Document(value);
}

}  // namespace clitest
