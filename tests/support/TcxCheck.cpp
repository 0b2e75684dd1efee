/*
 * Validates a training file by running xmllint as a separate process, and reads it through libxml2
 * for XPath queries. The parsed tree is held as an untyped pointer, which keeps libxml2 out of the
 * header; it lives as long as the document object, and query results are copied out as strings.
 */
#include "support/TcxCheck.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "kits/workout/TcxFile.h"
#include "support/CommandOutput.h"

namespace rs::test {

std::filesystem::path tcxSchema() { return RIDESCENE_SOURCE_ROOT "/tests/data/tcx/TrainingCenterDatabasev2.xsd"; }

std::string schemaProblems(const std::filesystem::path& file) {
  const auto run = runCommand("xmllint --noout --schema " + shellQuoted(tcxSchema().string()) + " " +
                              shellQuoted(file.string()));
  if (!run) return "xmllint could not be started";
  return run->status == 0 ? std::string() : "xmllint exit " + std::to_string(run->status) + ": " + run->text;
}

TcxDocument::TcxDocument(const std::filesystem::path& file) {
  doc_ = xmlReadFile(file.string().c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

TcxDocument::~TcxDocument() {
  if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

std::vector<std::string> TcxDocument::all(const std::string& xpath) const {
  std::vector<std::string> texts;
  if (!doc_) return texts;
  xmlXPathContextPtr context = xmlXPathNewContext(static_cast<xmlDocPtr>(doc_));
  // XPath 1.0 has no default namespace, so an unprefixed element name would match nothing in a
  // namespaced file.
  xmlXPathRegisterNs(context, BAD_CAST "t", BAD_CAST TcxFile::kNamespace);
  xmlXPathRegisterNs(context, BAD_CAST "x", BAD_CAST TcxFile::kExtensionNamespace);
  xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context);
  // An expression that yields a number or string, such as count(), has no node set and gives an
  // empty list.
  if (result && result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
      // A node without content still adds an empty string, so the list keeps one entry per node.
      texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      xmlFree(text);
    }
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(context);
  return texts;
}

std::string TcxDocument::first(const std::string& xpath) const {
  const auto texts = all(xpath);
  return texts.empty() ? std::string() : texts.front();
}

}  // namespace rs::test
