# Import files: decoding and line checks of the service layer.
target_link_libraries(${name} PRIVATE kd_service)
