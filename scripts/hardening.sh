# Sourced by the build scripts: Debian's hardening flags in CXXFLAGS and
# LDFLAGS, as Debian builds its own packages, for a build tree's first
# configuration.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
