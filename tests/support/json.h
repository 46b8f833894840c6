#pragma once
// nlohmann's JSON as the tests use it. Its two document types, with the parser of texts and
// strings and the writer, are compiled once (json.cpp, in the stand-in's library) instead of in
// every test file: a test object only calls them.

#include <nlohmann/json.hpp>

#include <string>

// Each of these names the classes of one document type that are compiled once.
#define KD_TEST_JSON_INSTANCES(kind, Json)                                                  \
    kind template class nlohmann::basic_json<Json>;                                         \
    kind template class nlohmann::detail::parser<                                           \
        nlohmann::basic_json<Json>, nlohmann::detail::iterator_input_adapter<const char*>>; \
    kind template class nlohmann::detail::parser<                                           \
        nlohmann::basic_json<Json>,                                                         \
        nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;             \
    kind template class nlohmann::detail::lexer<                                            \
        nlohmann::basic_json<Json>, nlohmann::detail::iterator_input_adapter<const char*>>; \
    kind template class nlohmann::detail::lexer<                                            \
        nlohmann::basic_json<Json>,                                                         \
        nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;             \
    kind template class nlohmann::detail::json_sax_dom_parser<nlohmann::basic_json<Json>>;  \
    kind template class nlohmann::detail::json_sax_dom_callback_parser<                     \
        nlohmann::basic_json<Json>>;                                                        \
    kind template class nlohmann::detail::serializer<nlohmann::basic_json<Json>>;

KD_TEST_JSON_INSTANCES(extern, std::map)
KD_TEST_JSON_INSTANCES(extern, nlohmann::ordered_map)
