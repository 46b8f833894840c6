# The page switch benchmark drives the console's pages against the stand-in service's samples,
# and its peer, a plain Qt program of its own (its own HTTP client, signing and JSON reading),
# which it starts from the build's bin/ folder.
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json REQUIRED)
add_executable(kd-plain-pages ${CMAKE_CURRENT_SOURCE_DIR}/peers/plain_pages.cpp)
target_link_libraries(kd-plain-pages PRIVATE Qt6::Widgets CURL::libcurl OpenSSL::Crypto
                                             nlohmann_json::nlohmann_json kd_options)
target_link_libraries(${name} PRIVATE kd_pages kd_standin Qt6::Widgets)
target_compile_definitions(${name}
                           PRIVATE KD_STANDIN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/standin/fixtures")
add_dependencies(${name} kd-plain-pages)
