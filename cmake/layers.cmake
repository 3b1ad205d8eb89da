# The layers hold: a source that includes a header against the arrows does
# not compile. Each probe in tests/layers/ is compiled as a layer's own
# source would be, apart from the build; the test passes when the compiler
# stops at the forbidden include itself, and a twin that includes only what
# its layer may compiles in every build.
if(VORLANDINE_TESTS)
  # vorlandine_layer_probe(NAME LAYER SOURCE HEADER): SOURCE, built with
  # LAYER's usage requirements, must fail for want of HEADER.
  function(vorlandine_layer_probe name layer source header)
    add_library(layer_probe_${name} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(layer_probe_${name} PRIVATE ${layer})
    add_test(NAME layers.${name}
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_${name})
    string(REPLACE "." "\\." pattern ${header})
    set_tests_properties(layers.${name} PROPERTIES LABELS layers
      PASS_REGULAR_EXPRESSION "${pattern}['\"]?(: No such file or directory| file not found)")
  endfunction()

  vorlandine_layer_probe(view_cannot_include_driver vorlandine_views tests/layers/view_includes_driver.cpp
                         app/driver.h)
  vorlandine_layer_probe(measurement_cannot_include_screen vorlandine_measurement
                         tests/layers/measurement_includes_screen.cpp screen/screen.h)
  vorlandine_layer_probe(screen_cannot_include_view vorlandine_screen tests/layers/screen_includes_view.cpp
                         views/panels.h)
  if(TARGET vorlandine_results)
    vorlandine_layer_probe(results_cannot_include_cli vorlandine_results tests/layers/results_includes_cli.cpp
                           cli/session.h)
  endif()
  if(TARGET vorlandine_cli_lib)
    vorlandine_layer_probe(cli_cannot_include_screen vorlandine_cli_lib tests/layers/cli_includes_screen.cpp
                           screen/screen.h)
  endif()

  # The twin: a view may include the screen and the measurement.
  add_library(layer_probe_allowed OBJECT tests/layers/view_includes_its_layers.cpp)
  target_link_libraries(layer_probe_allowed PRIVATE vorlandine_views)
endif()
