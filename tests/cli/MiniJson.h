#pragma once
// A small strict JSON reader for checking the program's --analyze lines.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clitest {

struct TJson {
  enum class TKind { kNull, kBool, kNumber, kString, kArray, kObject } kind = TKind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<TJson> items;
  std::map<std::string, TJson> fields;

  bool Has(const std::string& key) const { return fields.count(key) != 0; }
  const TJson& operator[](const std::string& key) const { return fields.at(key); }
  const TJson& operator[](size_t i) const { return items.at(i); }
};

// Parses one complete JSON value (whitespace around it allowed); false on any syntax error.
bool ParseJson(const std::string& text, TJson* value);

}  // namespace clitest
