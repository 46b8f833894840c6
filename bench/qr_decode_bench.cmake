# The local QR decode against the QR reader called directly; the photo is made with the tests'
# picture helpers.
target_link_libraries(${name} PRIVATE kd_platform)
