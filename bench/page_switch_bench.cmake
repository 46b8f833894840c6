# The page switch benchmark drives the console's pages against the stand-in service's samples.
target_link_libraries(${name} PRIVATE kd_pages kd_standin Qt6::Widgets)
target_compile_definitions(${name}
                           PRIVATE KD_STANDIN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/standin/fixtures")
