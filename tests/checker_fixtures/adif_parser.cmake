# The ADIF export of the fixture read back by a third-party parser, when
# Node.js is there: a fixture installs the npm package under the build
# directory, the check skips (code 77) when it is missing.
find_program(QZ_NODE node)
find_program(QZ_NPM npm)
set(adif_dir "${CMAKE_CURRENT_BINARY_DIR}/adif_parser")
if(QZ_NODE AND QZ_NPM)
  file(MAKE_DIRECTORY "${adif_dir}")
  add_test(NAME AdifParser.Install
           COMMAND sh -c "'${QZ_NPM}' install --no-save --no-audit --no-fund adif-parser-ts@0.7 || echo 'npm could not install adif-parser-ts'"
           WORKING_DIRECTORY "${adif_dir}")
  set_tests_properties(AdifParser.Install PROPERTIES FIXTURES_SETUP adif_parser TIMEOUT 240)
  add_test(NAME AdifParser.FixtureExportReadsBack
           COMMAND "${QZ_NODE}" "${CMAKE_CURRENT_SOURCE_DIR}/checker_fixtures/adif_parse_check.js" "${adif_dir}"
                   "${CMAKE_CURRENT_SOURCE_DIR}/checker_fixtures/expected/GB0ISL.ADI"
                   "${CMAKE_CURRENT_SOURCE_DIR}/checker_fixtures/GB0ISL.ALL")
  set_tests_properties(AdifParser.FixtureExportReadsBack PROPERTIES FIXTURES_REQUIRED adif_parser SKIP_RETURN_CODE 77)
else()
  add_test(NAME AdifParser.FixtureExportReadsBack
           COMMAND sh -c "echo 'Node.js not found: skipping the third-party ADIF check'; exit 77")
  set_tests_properties(AdifParser.FixtureExportReadsBack PROPERTIES SKIP_RETURN_CODE 77)
endif()
