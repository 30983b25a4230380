# The bridge between page and host is declared once, in contract/bridge.json. The host's side
# of it, bridge_contract.h, is generated into `output_dir` at build time; `target` compiles
# against it. The page's side is kept in ui/src (so that tsc and Vitest need no build): the
# build fails when it is out of date, so the two sides never ship apart.
find_program(ORVELLE_NODE node REQUIRED)

function(orvelle_bridge_contract target output_dir)
  cmake_path(SET source_dir NORMALIZE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..")
  set(contract_dir ${source_dir}/contract)
  set(page_module ${source_dir}/ui/src/bridge-contract.ts)
  set(header ${output_dir}/bridge_contract.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${ORVELLE_NODE} ${contract_dir}/generate.mjs --check-ts ${page_module} --cpp ${header}
    DEPENDS ${contract_dir}/bridge.json ${contract_dir}/generate.mjs ${page_module}
    COMMENT "Generating the bridge contract header"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PUBLIC ${output_dir})
endfunction()
