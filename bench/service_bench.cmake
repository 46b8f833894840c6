# The service benchmark talks to the loopback stand-in service.
find_package(CURL REQUIRED)
target_link_libraries(${name} PRIVATE kd_service kd_standin CURL::libcurl)
