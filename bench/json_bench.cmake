# The JSON document against nlohmann::json and RapidJSON (benchmark-only dependencies).
find_package(nlohmann_json 3 REQUIRED)
find_package(RapidJSON REQUIRED)
target_include_directories(${name} SYSTEM PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_link_libraries(${name} PRIVATE kd_json nlohmann_json::nlohmann_json)
