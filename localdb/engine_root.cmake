# The embedded engine's own root folder "firebird/" in the program folder: our firebird.conf (Classic mode), the
# ICU conversion library below and, from the installed engine, its plugins, messages and plugin configuration
# (links) and the character-set module. The engine loads that module as $(root)/intl/fbintl and refuses it when that name is a link (WIN1250
# is then "not installed"), so the module is copied.
find_program(BRX_FB_CONFIG NAMES fb_config REQUIRED)
foreach(what plugins msg conf intl)
  execute_process(COMMAND ${BRX_FB_CONFIG} --${what}dir OUTPUT_VARIABLE fb_${what}_dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
foreach(required ${fb_plugins_dir}/libEngine12.so ${fb_msg_dir}/firebird.msg ${fb_intl_dir}/libfbintl.so
                 ${fb_intl_dir}/fbintl.conf)
  if(NOT EXISTS ${required})
    message(FATAL_ERROR "The installed Firebird engine lacks ${required} (package firebird3.0-server-core).")
  endif()
endforeach()

file(MAKE_DIRECTORY ${BRX_ENGINE_ROOT}/intl)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/engine/firebird.conf ${BRX_ENGINE_ROOT}/firebird.conf COPYONLY)
configure_file(${fb_intl_dir}/libfbintl.so ${BRX_ENGINE_ROOT}/intl/fbintl COPYONLY)
file(CREATE_LINK ${fb_plugins_dir} ${BRX_ENGINE_ROOT}/plugins SYMBOLIC)
file(CREATE_LINK ${fb_msg_dir}/firebird.msg ${BRX_ENGINE_ROOT}/firebird.msg SYMBOLIC)
file(CREATE_LINK ${fb_intl_dir}/fbintl.conf ${BRX_ENGINE_ROOT}/intl/fbintl.conf SYMBOLIC)
if(EXISTS ${fb_conf_dir}/plugins.conf)
  file(CREATE_LINK ${fb_conf_dir}/plugins.conf ${BRX_ENGINE_ROOT}/plugins.conf SYMBOLIC)
endif()

# The engine's character conversions through the installed ICU under the name the engine looks for first
# (localdb/engine/icu_conversion.c): lib/libicuuc.so.5 in the root, loaded by the program before the first
# attach (data/EngineRoot.h). Its file name must be the name the engine asks for: the engine takes a function
# only from a library whose file carries that name.
find_package(ICU REQUIRED COMPONENTS uc)
add_library(brx_engine_icu SHARED ${CMAKE_CURRENT_SOURCE_DIR}/engine/icu_conversion.c)
target_link_libraries(brx_engine_icu PRIVATE ICU::uc)
target_link_options(brx_engine_icu PRIVATE -Wl,-soname,libicuuc.so.5 -Wl,--no-undefined)
set_target_properties(brx_engine_icu PROPERTIES
  PREFIX "lib" OUTPUT_NAME "icuuc" SUFFIX ".so.5" NO_SONAME ON
  C_VISIBILITY_PRESET hidden
  LIBRARY_OUTPUT_DIRECTORY ${BRX_ENGINE_ROOT}/lib)
