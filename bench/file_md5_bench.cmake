# The file hash benchmark runs the service's streaming MD5 against md5sum.
target_link_libraries(${name} PRIVATE kd_service)
