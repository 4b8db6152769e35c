# The Windows programs the tests under Wine use, cross-compiled beside the
# exe by the windows preset and built only when asked for (make test does):
# post_clicks posts a burst of clicks into the game window's queue.
add_executable(post_clicks EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/post_clicks.cpp)
target_compile_definitions(post_clicks PRIVATE UNICODE _UNICODE)
target_link_options(post_clicks PRIVATE -static -s)
