# (filled in by the results board's work)
if(NOT VORLANDINE_SERVER OR NOT VORLANDINE_CLI)
  return()
endif()
