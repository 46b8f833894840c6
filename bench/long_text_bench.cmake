# The long-text benchmark drives the real kit, toasts and list kit with the real views/.
target_link_libraries(${name} PRIVATE kd_ui Qt6::Widgets)
target_compile_definitions(${name} PRIVATE KD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
