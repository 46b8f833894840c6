# The long-text benchmark drives the real kit, toasts, list kit and account pages with the real
# views/, against the loopback stand-in service.
target_link_libraries(${name} PRIVATE kd_pages kd_standin Qt6::Widgets)
target_compile_definitions(${name} PRIVATE KD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
