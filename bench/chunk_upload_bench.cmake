# The chunk loop benchmark posts to the loopback stand-in, against bare libcurl.
find_package(CURL REQUIRED)
target_link_libraries(${name} PRIVATE kd_service kd_standin CURL::libcurl)
