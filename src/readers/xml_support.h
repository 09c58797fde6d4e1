#pragma once
// Shared by the readers of XML recordings (other than InkML, which has its own): parsing with
// pugixml, names without namespace prefixes and messages naming the element and its place.

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace vovirido::readers {

// The name of an element or attribute without its namespace prefix.
std::string_view local_name(std::string_view name);

// A parsed XML file. The text is parsed in place and lives as long as the document, whose
// nodes point into it; lines and columns for messages are counted in the file on disk.
class XmlFile {
 public:
  // Fails naming the file, the line and column and pugixml's reason when the XML is malformed,
  // and when the document element is not `root` (compared without a namespace prefix).
  XmlFile(const std::filesystem::path& path, std::string_view root);

  const pugi::xml_node& root() const { return root_; }
  const std::string& source() const { return source_; }
  std::size_t bytes() const { return text_.size(); }

  [[noreturn]] void fail_at(const pugi::xml_node& node, const std::string& problem) const;

 private:
  std::string place(std::ptrdiff_t offset) const;

  std::filesystem::path path_;
  std::string source_;
  std::string text_;
  pugi::xml_document document_;
  pugi::xml_node root_;
};

// A value of an element given either as its attribute or as the text of a child element of
// that name (names compared without prefix and, for attributes, exactly); empty: neither.
std::string_view attribute_or_child(const pugi::xml_node& node, std::string_view name);

// The number `attribute_or_child` finds; fails at the element when it is missing or no number.
double xml_number(const XmlFile& xml, const pugi::xml_node& node, std::string_view name);

// The children of `node` that are elements of this local name.
template <typename Visit>
void for_each_child(const pugi::xml_node& node, std::string_view name, Visit&& visit) {
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_element && local_name(child.name()) == name) visit(child);
  }
}

}  // namespace vovirido::readers
