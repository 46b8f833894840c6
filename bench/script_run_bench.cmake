# The local script run against starting its runner process bare.
target_link_libraries(${name} PRIVATE kd_platform Qt6::Core)
