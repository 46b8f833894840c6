# The code editor benchmark drives the real kit's code editor.
target_link_libraries(${name} PRIVATE kd_kit Qt6::Widgets)
