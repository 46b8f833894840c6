#pragma once
// nlohmann's JSON as the tests use it. Its two document types are compiled once (json.cpp, in the
// stand-in's library) instead of in every test file: a test object only calls them.

#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<>;
extern template class nlohmann::basic_json<nlohmann::ordered_map>;
