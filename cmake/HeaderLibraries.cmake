# CLI11 and nlohmann-json, the two header-only libraries, as the targets hvt::cli11 and
# hvt::json. A native build takes Debian's packages through find_package. The Windows
# cross build finds the same headers on this machine and copies only their own folders
# into the build tree: the machine's /usr/include never goes on a Windows include path.
if(CMAKE_CROSSCOMPILING)
  set(hvt_header_copy ${CMAKE_BINARY_DIR}/header-only)
  foreach(entry "CLI11:CLI/CLI.hpp" "nlohmann_json:nlohmann/json.hpp")
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 package)
    list(GET pair 1 header)
    find_path(${package}_HEADER_ROOT ${header} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    get_filename_component(folder ${header} DIRECTORY)
    file(COPY ${${package}_HEADER_ROOT}/${folder} DESTINATION ${hvt_header_copy})
  endforeach()
  add_library(hvt_header_only INTERFACE)
  target_include_directories(hvt_header_only SYSTEM INTERFACE ${hvt_header_copy})
  add_library(hvt::cli11 ALIAS hvt_header_only)
  add_library(hvt::json ALIAS hvt_header_only)
else()
  find_package(CLI11 2.1 REQUIRED)
  find_package(nlohmann_json 3.11 REQUIRED)
  add_library(hvt::cli11 ALIAS CLI11::CLI11)
  add_library(hvt::json ALIAS nlohmann_json::nlohmann_json)
endif()
