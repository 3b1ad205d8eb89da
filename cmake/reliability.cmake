# Helpers of the reliability tests under Xvfb: the checker of the results
# panel's theoretical index text in a screenshot.
if(TARGET vorlandine_sdl AND VORLANDINE_TESTS)
  add_executable(e2e_results_text_check tests/e2e/tools/results_text_check.cpp)
  target_link_libraries(e2e_results_text_check PRIVATE vorlandine_driver vorlandine_tree)
endif()
