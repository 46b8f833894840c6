# The settings file reader of the platform layer.
target_link_libraries(${name} PRIVATE kd_platform)
