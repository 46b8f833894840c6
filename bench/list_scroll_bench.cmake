# The list scroll benchmark drives the real kit and list kit, against a plain QTableView.
target_link_libraries(${name} PRIVATE kd_ui Qt6::Widgets)
# The rows draw the tick box with the console's own icons, beside the program.
add_dependencies(${name} kd_runtime_files)
