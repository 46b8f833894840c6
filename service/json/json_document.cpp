#include "service/json/json_document.h"

// Early stub: the operations compile and answer as for an empty document.
namespace kd {

std::string_view JsonNode::literalText() const noexcept {
    return {};
}
double JsonNode::numberValue() const noexcept {
    return 0;
}
std::int64_t JsonNode::integerValue() const noexcept {
    return 0;
}

JsonDocument::JsonDocument(const JsonDocument& other) noexcept : m_root(other.m_root) {}
JsonDocument::JsonDocument(JsonDocument&& other) noexcept : m_root(other.m_root) {
    other.m_root = nullptr;
}
JsonDocument& JsonDocument::operator=(const JsonDocument& other) noexcept {
    m_root = other.m_root;
    return *this;
}
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    m_root = other.m_root;
    other.m_root = nullptr;
    return *this;
}
JsonDocument::~JsonDocument() = default;
void JsonDocument::destroy() {}
JsonDocument JsonDocument::assign() const {
    return *this;
}
bool JsonDocument::newDocument() {
    return true;
}
bool JsonDocument::newDocument(std::string_view, bool, int*, std::int64_t*) {
    return false;
}
void JsonDocument::clear() {}
void JsonDocument::attachRoot(JsonNode*) {}
JsonDocument JsonDocument::newObject() {
    return {};
}
JsonDocument JsonDocument::newArray() {
    return {};
}
JsonDocument JsonDocument::newNull() {
    return {};
}
JsonDocument JsonDocument::newBool(bool) {
    return {};
}
JsonDocument JsonDocument::newString(std::string_view) {
    return {};
}
JsonDocument JsonDocument::newNumber(double) {
    return {};
}
JsonDocument JsonDocument::newInt64(std::int64_t) {
    return {};
}
bool JsonDocument::parse(std::string_view, bool, int*, std::int64_t*) {
    return false;
}
std::string JsonDocument::toJson(std::string_view, bool, bool, int) const {
    return {};
}
JsonType JsonDocument::typeAt(std::string_view) const {
    return JsonType::none;
}
JsonDocument JsonDocument::parentOf(std::string_view) const {
    return {};
}
int JsonDocument::count(std::string_view) const {
    return 0;
}
void JsonDocument::detach() {}
bool JsonDocument::removeMember(std::string_view, std::string_view) {
    return false;
}
bool JsonDocument::removeElement(std::string_view, int) {
    return false;
}
void JsonDocument::emptyAt(std::string_view) {}
bool JsonDocument::setMember(std::string_view, std::string_view, const JsonDocument&) {
    return false;
}
JsonDocument JsonDocument::getMember(std::string_view, std::string_view) const {
    return {};
}
std::string JsonDocument::keyAt(std::string_view) const {
    return {};
}
bool JsonDocument::appendCopy(std::string_view, const JsonDocument&) {
    return false;
}
bool JsonDocument::insertCopy(std::string_view, int, const JsonDocument&) {
    return false;
}
JsonDocument JsonDocument::elementAt(std::string_view, int) const {
    return {};
}
bool JsonDocument::setElement(std::string_view, int, const JsonDocument&) {
    return false;
}
bool JsonDocument::exists(std::string_view) const {
    return false;
}
JsonDocument JsonDocument::nodeAt(std::string_view) {
    return {};
}
bool JsonDocument::makeObject(std::string_view) {
    return false;
}
bool JsonDocument::makeArray(std::string_view) {
    return false;
}
bool JsonDocument::appendAll(std::string_view, const JsonDocument&) {
    return false;
}
bool JsonDocument::insertMember(std::string_view, int, std::string_view, const JsonDocument&) {
    return false;
}
bool JsonDocument::setText(std::string_view, std::string_view) {
    return false;
}
bool JsonDocument::setNull(std::string_view) {
    return false;
}
bool JsonDocument::setBool(std::string_view, bool) {
    return false;
}
bool JsonDocument::setNumber(std::string_view, double) {
    return false;
}
bool JsonDocument::setInt64(std::string_view, std::int64_t) {
    return false;
}
bool JsonDocument::setInt(std::string_view, std::int32_t) {
    return false;
}
std::string JsonDocument::literalAt(std::string_view) const {
    return {};
}
std::string JsonDocument::getText(std::string_view) const {
    return {};
}
bool JsonDocument::getBool(std::string_view) const {
    return false;
}
double JsonDocument::getNumber(std::string_view) const {
    return 0;
}
std::int64_t JsonDocument::getInt64(std::string_view) const {
    return 0;
}
std::int32_t JsonDocument::getInt(std::string_view) const {
    return 0;
}
int JsonDocument::memberNames(std::string_view, std::vector<std::string>&) const {
    return 0;
}
int JsonDocument::children(std::string_view, std::vector<JsonDocument>&) const {
    return 0;
}
JsonDocument JsonDocument::clone(std::string_view) {
    return {};
}
bool JsonDocument::sortByKey(std::string_view, bool) {
    return false;
}
void JsonDocument::sortWith(std::string_view, JsonCompare, std::int32_t) {}
bool JsonDocument::mergeText(std::string_view, std::string_view, bool, bool) {
    return false;
}
bool JsonDocument::mergeObject(std::string_view, const JsonDocument&) {
    return false;
}

}  // namespace kd
