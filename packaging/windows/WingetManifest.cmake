# Writes the winget manifest (multi-file schema 1.6.0: version, installer, default locale) for
# the built setup and MSI into OUT_DIR, with their SHA-256. Run with cmake -P and
# -DOUT_DIR= -DVERSION= -DSETUP= -DURL= and, where there is one, -DMSI=.
set(_id "Lanvista.Lanvista")
set(_schema "1.6.0")
file(SHA256 ${SETUP} _setup_sha)
string(TOUPPER ${_setup_sha} _setup_sha)
get_filename_component(_setup_name ${SETUP} NAME)

file(MAKE_DIRECTORY ${OUT_DIR})
file(GLOB _old ${OUT_DIR}/*.yaml)
if(_old)
  file(REMOVE ${_old})
endif()

file(WRITE ${OUT_DIR}/${_id}.yaml "# yaml-language-server: $schema=https://aka.ms/winget-manifest.version.${_schema}.schema.json
PackageIdentifier: ${_id}
PackageVersion: \"${VERSION}\"
DefaultLocale: en-US
ManifestType: version
ManifestVersion: ${_schema}
")

set(_installers "Installers:
  - Architecture: x64
    InstallerType: nullsoft
    Scope: machine
    InstallerUrl: ${URL}/${_setup_name}
    InstallerSha256: ${_setup_sha}
    UpgradeBehavior: install
")
if(MSI)
  file(SHA256 ${MSI} _msi_sha)
  string(TOUPPER ${_msi_sha} _msi_sha)
  get_filename_component(_msi_name ${MSI} NAME)
  string(APPEND _installers "  - Architecture: x64
    InstallerType: msi
    Scope: machine
    InstallerUrl: ${URL}/${_msi_name}
    InstallerSha256: ${_msi_sha}
    UpgradeBehavior: install
")
endif()
file(WRITE ${OUT_DIR}/${_id}.installer.yaml "# yaml-language-server: $schema=https://aka.ms/winget-manifest.installer.${_schema}.schema.json
PackageIdentifier: ${_id}
PackageVersion: \"${VERSION}\"
MinimumOSVersion: 10.0.0.0
Commands:
  - lanvista-cli
${_installers}ManifestType: installer
ManifestVersion: ${_schema}
")

file(WRITE ${OUT_DIR}/${_id}.locale.en-US.yaml "# yaml-language-server: $schema=https://aka.ms/winget-manifest.defaultLocale.${_schema}.schema.json
PackageIdentifier: ${_id}
PackageVersion: \"${VERSION}\"
PackageLocale: en-US
Publisher: The Lanvista developers
PackageName: Lanvista
License: GPL-3.0-or-later
ShortDescription: Finds serial-to-Ethernet device servers on the local network, rewrites their network settings and updates their firmware.
Tags:
  - network
  - device-server
  - firmware
ManifestType: defaultLocale
ManifestVersion: ${_schema}
")
