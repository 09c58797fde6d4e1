/*
 * Loads an XML recording through pugixml and gives its readers name lookups that ignore namespace
 * prefixes, and error messages with a place. Constructing an XmlFile reads, parses and checks the
 * document element, so a finished object has a root to walk. Values are then looked up on nodes,
 * and a failure goes through fail_at, which turns a node's offset into a line and column.
 */
#include "readers/xml_support.h"

#include <algorithm>

#include "base/text_edits.h"
#include "readers/reader_support.h"

namespace vovirido::readers {

std::string_view local_name(std::string_view name) {
  // The last colon counts: "inkml:trace" gives "trace", and a name without a colon comes back
  // whole.
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

XmlFile::XmlFile(const std::filesystem::path& path, std::string_view root)
    : path_(path), source_(path.string()), text_(read_whole_file(path)) {
  // pugixml writes into text_ and its nodes point there, so text_ must not change afterwards. It
  // is declared before document_ and so is destroyed after it.
  const pugi::xml_parse_result parsed =
      document_.load_buffer_inplace(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) fail(source_, place(parsed.offset) + ": the XML is malformed (" + parsed.description() + ")");
  root_ = document_.document_element();
  if (local_name(root_.name()) != root) fail_at(root_, "expected the document element <" + std::string(root) + ">");
}

std::string XmlFile::place(std::ptrdiff_t offset) const {
  // The parsed text was changed in place: lines are counted in the file as it is on disk.
  const std::string text = read_whole_file(path_);
  // A negative or too large offset is clamped into the file, so the scan below stays within the
  // text.
  const std::size_t where = std::min(offset < 0 ? 0 : static_cast<std::size_t>(offset), text.size());
  std::size_t line = 1;
  std::size_t start = 0;
  // For "ab\ncd" and offset 4 the line is 2 and its start 3, so the column is 4 - 3 + 1 = 2.
  // Columns count bytes, not characters.
  for (std::size_t i = 0; i < where; ++i) {
    if (text[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(where - start + 1);
}

void XmlFile::fail_at(const pugi::xml_node& node, const std::string& problem) const {
  // pugixml places an element at its name: the place of its '<' is one before.
  fail(source_, "<" + std::string(local_name(node.name())) + "> at " + place(node.offset_debug() - 1) + ": " + problem);
}

std::string_view attribute_or_child(const pugi::xml_node& node, std::string_view name) {
  for (const pugi::xml_attribute& a : node.attributes()) {
    // An attribute wins over a child element, even with an empty value: the children are then not
    // looked at. The view points into the document and is valid only as long as it.
    if (local_name(a.name()) == name) return a.value();
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element && local_name(child.name()) == name) return child.child_value();
  }
  return {};
}

double xml_number(const XmlFile& xml, const pugi::xml_node& node, std::string_view name) {
  const std::string_view text = trimmed(attribute_or_child(node, name));
  // An absent value and a blank one end in the same message, since both are empty after trimming.
  if (text.empty()) xml.fail_at(node, "expected " + std::string(name) + " (as an attribute or a child element)");
  const std::optional<double> value = finite_number(text);
  if (!value) xml.fail_at(node, "its " + std::string(name) + " " + quote_value(text) + " " + why_not_a_number(text));
  // fail_at does not return, so there is a value here.
  return *value;
}

}  // namespace vovirido::readers
