/*
 * Compiles here, once, the JSON document classes that every test file declares extern.
 */
#include "tests/support/json.h"

// The empty first argument makes each macro line define its explicit instantiation.
KD_TEST_JSON_INSTANCES(, std::map)
KD_TEST_JSON_INSTANCES(, nlohmann::ordered_map)
