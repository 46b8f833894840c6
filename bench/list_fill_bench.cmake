# The list fill benchmark drives the real kit and list kit, against a plain QTableWidget.
target_link_libraries(${name} PRIVATE kd_ui Qt6::Widgets)
