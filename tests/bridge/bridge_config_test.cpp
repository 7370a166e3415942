// The bridge's command line and INI file: every fault named with its file and line before
// anything is opened, and a good file read the way the README describes it.
#include <gtest/gtest.h>

#include "bridge/announced.h"
#include "bridge/bridge_config.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

namespace velta::bridge {
namespace {

class BridgeConfigFile : public ::testing::Test {
 protected:
  std::optional<BridgeConfig> FromFile(const std::string& text, RawOptions options = {}) {
    options.configFile = (dir_ / "site.conf").string();
    test::WriteFile(options.configFile, text);
    return MakeConfig(options, error_);
  }
  std::string File() const { return (dir_ / "site.conf").string(); }

  test::ScratchDir dir_;
  std::string error_;
};

TEST_F(BridgeConfigFile, EachFaultIsNamedWithItsLine) {
  const struct {
    const char* text;
    const char* error;  // after "FILE"
  } rows[] = {
      {"[bridge]\nmqtt = http://broker\n[a]\ntcp = 127.0.0.1:1\n",
       ":2: mqtt: takes mqtt://HOST[:PORT] or mqtts://HOST[:PORT], not \"http://broker\""},
      {"[a]\n\ntcp = 127.0.0.1:0x10\n", ":3: tcp: takes HOST:PORT with a decimal port 1..65535"},
      {"[a]\ntcp = 127.0.0.1:65536\n", ":2: tcp: takes HOST:PORT"},
      {"[a]\nserve = 10101\n", ":1: [a] has no link: give tcp=, device= or port="},
      {"[a]\ntcp = h:1\ndevice = /dev/ttyUSB0\n", ":3: device: a controller has one link, and it already has tcp h:1"},
      {"[a]\ntcp = h:1\ncolour = red\n", ":3: colour: unknown key"},
      {"; site\ntcp = h:1\n", ":2: tcp stands before any [section]"},
      {"[a]\ntcp h:1\n", ":2: expected key = value, got \"tcp h:1\""},
      {"[a]\ntcp = h:1\n[A]\ntcp = h:2\n", ":3: [A] comes a second time"},
      {"[a]\ntcp = h:1\ntcp = h:2\n", ":3: tcp comes a second time in [a]"},
      {"[north tank]\ntcp = h:1\n", ":1: [north tank]: a name has letters, digits"},
      {"[a]\ntcp = h:1\nname = b\n[b]\ntcp = h:2\n", ":4: a second controller named b"},
      {"[a]\ntcp = h:1\nserve = 127.0.0.1:9000\n[b]\ntcp = h:2\nserve = 9000\n",
       ":4: serve address 127.0.0.1:9000 is already taken"},
      {"[bridge]\nhttp = 9000\n[a]\ntcp = h:1\nserve = 9000\n", ":3: serve address 127.0.0.1:9000 is already taken"},
      {"[bridge]\nmqtt-user = site\n[a]\ntcp = h:1\n", ":2: mqtt-user: is of no use without an MQTT broker"},
      {"[bridge]\nmqtt = mqtt://b\nmqtt-password-file = /nonexistent/pw\n[a]\ntcp = h:1\n",
       ":3: mqtt-password-file: cannot read /nonexistent/pw"},
      {"[bridge]\nmqtt = mqtt://b\nmqtt-ca = /etc/hostname\n[a]\ntcp = h:1\n",
       ":3: mqtt-ca: a CA file needs an mqtts:// broker"},
      {"[bridge]\ninterval = 1e3\n[a]\ntcp = h:1\n", ":2: interval: takes milliseconds 0..3600000"},
      {"[bridge]\nbroker = x\n", ":2: broker: unknown key in [bridge]"},
      {"[a]\nport = COM0\n", ":2: port: takes COM1..COM255"},
      {"[a]\nport = COM12345678901234567890\n", ":2: port: takes COM1..COM255"},
      {"[a]\ntcp = 10.0.0.7:10001\n[b]\ntcp = 10.0.0.7:10001\n", ":3: tcp 10.0.0.7:10001 is the link of a already"},
      {"[a]\nport = COM7\n[b]\nport = com7\n", ":3: port com7 is the link of a already"},
      {"[a]\ndevice = /dev/null\n[b]\ndevice = /dev/../dev/null\n", ":3: device /dev/../dev/null is the link of a"},
      {"[a]\ndevice = ttyUSB0\n", ":2: device: takes the path of a device file"},
      {"[a]\ntcp = h:1\ncistern-litres = -5\n", ":3: cistern-litres: takes whole litres"},
      {"[bridge]\nhttp = 9120\n", ": no controller section"},
      {"[a]\ntcp = h:1\rname = b\n\ncolour\n", ":2: holds the control character 0x0D at column 10"},
      {"[a]\n\xff\x01\n", ":2: holds the control character 0x01 at column 2"},
      {"[a]\nlong\n", ":2: expected key = value, got \"long\"\n"},
      {"[bridge]\nmqtt = mqtt://b\ndiscovery-prefix = ha/#\n[a]\ntcp = h:1\n",
       ":3: discovery-prefix: takes a topic prefix such as homeassistant"},
      {"[bridge]\ndiscovery-prefix = ha\n[a]\ntcp = h:1\n", ":2: discovery-prefix: is of no use without an MQTT broker"},
      {"[bridge]\nmqtt = mqtt://site:s3cret@broker\n[a]\ntcp = h:1\n",
       ":2: mqtt: a user or password does not go into the URL: give them in mqtt-user and mqtt-password-file\n"},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(FromFile(row.text)) << row.text;
    EXPECT_EQ((error_ + "\n").rfind(File() + row.error, 0), 0u) << row.text << "\ngave: " << error_;
  }
  EXPECT_FALSE(FromFile(std::string("[a]\nname = b\0c\ntcp = h:1\n", 24)));
  EXPECT_EQ(error_, File() + ":2: holds the control character 0x00 at column 9");
  // A faulty line of any length is quoted in 120 characters.
  EXPECT_FALSE(FromFile("[a]\n" + std::string(1'000'000, 'x') + "\n"));
  EXPECT_EQ(error_, File() + ":2: expected key = value, got \"" + std::string(120, 'x') + "\"... (1000000 characters)");
  EXPECT_FALSE(FromFile("[" + std::string(1'000'000, 'n') + " ]\ntcp = h:1\n"));
  EXPECT_EQ(error_.size(), 403u) << "a name echoed in part";
}

TEST_F(BridgeConfigFile, AGoodFileWithTheCommandLineWinningOverItsBridgeSection) {
  test::WriteFile((dir_ / "pw").string(), "s3cret\nignored\n");
  RawOptions options;
  options.http = "0.0.0.0:9200";
  const auto config = FromFile("\xEF\xBB\xBF[bridge]\nmqtt = mqtt://broker.example\nmqtt-user = site\n"
                               "mqtt-password-file = " + (dir_ / "pw").string() + "\n"
                               "http = 9120\ninterval = 1000\n\n"
                               "# the tank by the barn\n[North-1]\nTCP = \"10.0.0.7:10001\"\nserve = 10101\n"
                               "cistern-litres = 6500\n[b]\nname = south_2\ndevice = /dev/ttyUSB0\n",
                               options);
  ASSERT_TRUE(config) << error_;
  ASSERT_EQ(config->controllers.size(), 2u);
  const ControllerConfig& north = config->controllers[0];
  EXPECT_EQ(north.name, "North-1");
  EXPECT_TRUE(north.connection.useTcp);
  EXPECT_EQ(north.connection.tcpHost, "10.0.0.7");
  EXPECT_EQ(north.connection.tcpPort, 10001);
  ASSERT_TRUE(north.serve);
  EXPECT_EQ(north.serve->Text(), "127.0.0.1:10101") << "a port alone listens on loopback";
  EXPECT_EQ(north.cisternLitres, 6500);
  const ControllerConfig& south = config->controllers[1];
  EXPECT_EQ(south.name, "south_2");
  EXPECT_EQ(south.connection.devicePath, "/dev/ttyUSB0");
  ASSERT_TRUE(config->mqtt);
  EXPECT_EQ(config->mqtt->broker.Text(), "broker.example:1883");
  EXPECT_EQ(config->mqtt->password, "s3cret");
  EXPECT_EQ(config->mqtt->user, "site");
  ASSERT_TRUE(config->http);
  EXPECT_EQ(config->http->Text(), "0.0.0.0:9200");
  EXPECT_EQ(config->passPauseMs, 1000);
}

// The options as the command line gives them: {"--tcp", "h:1"} ...
RawOptions Options(std::initializer_list<std::pair<std::string, std::string>> given) {
  RawOptions options;
  const std::pair<const char*, std::string RawOptions::*> fields[] = {
      {"--tcp", &RawOptions::tcp},   {"--port", &RawOptions::port}, {"--name", &RawOptions::name},
      {"--mqtt", &RawOptions::mqtt}, {"--http", &RawOptions::http}, {"--config", &RawOptions::configFile}};
  for (const auto& [option, value] : given) {
    for (const auto& [name, field] : fields) {
      if (option == name) options.*field = value;
    }
  }
  return options;
}

TEST(BridgeCommandLine, OneControllerAndItsFaces) {
  const struct {
    RawOptions options;
    const char* error;  // empty: accepted
  } rows[] = {
      {Options({{"--tcp", "127.0.0.1:10001"}}), ""},
      {Options({{"--tcp", "127.0.0.1:10001"}, {"--mqtt", "mqtts://broker"}}), ""},
      {Options({{"--port", "COM5"}, {"--name", "a/b"}}), "--name: a name has letters, digits, '-' and '_' only"},
      {Options({{"--tcp", "127.0.0.1"}}), "--tcp: takes HOST:PORT"},
      {Options({{"--tcp", "127.0.0.1:1"}, {"--mqtt", "mqtt://broker:99999"}}), "--mqtt: takes mqtt://HOST[:PORT]"},
      {Options({{"--tcp", "127.0.0.1:1"}, {"--http", "localhost:http"}}), "--http: takes HOST:PORT"},
      {Options({{"--name", "a"}}), "give the controller's link"},
      {Options({{"--tcp", "h:1"}, {"--config", "x.conf"}}), "with --config the controllers are given in the file"},
  };
  for (const auto& row : rows) {
    std::string error;
    const auto config = MakeConfig(row.options, error);
    EXPECT_EQ(config.has_value(), *row.error == '\0') << row.error << " / " << error;
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
  }
  std::string error;
  const auto secure = MakeConfig(Options({{"--tcp", "127.0.0.1:10001"}, {"--mqtt", "mqtts://broker"}}), error);
  ASSERT_TRUE(secure);
  EXPECT_TRUE(secure->mqtt->tls);
  EXPECT_EQ(secure->mqtt->broker.port, 8883);
  EXPECT_EQ(secure->controllers[0].name, "velta");
}

// What one start announced is remembered; the next start is handed what it no longer announces.
TEST_F(BridgeConfigFile, AControllerLeftOutIsHandedOverOnceAtTheNextStart) {
  MqttConfig mqtt;
  mqtt.discoveryPrefix = "ha";
  mqtt.stateDirectory = (dir_ / "state").string();
  const auto start = [&](std::vector<std::string> names) {
    std::vector<ControllerConfig> controllers;
    for (const std::string& name : names) controllers.push_back({name, "tcp h:1", {}, {}, 0});
    std::string warning;
    const auto forgotten = TakeOverAnnounced(mqtt, controllers, warning);
    EXPECT_EQ(warning, "");
    return forgotten;
  };
  EXPECT_TRUE(start({"a", "b"}).empty());
  EXPECT_EQ(start({"a"}), std::vector<std::string>{"ha/+/velta_b/+/config"});
  EXPECT_TRUE(start({"a"}).empty());
  // A state directory that cannot be made costs the removal only, and says so.
  mqtt.stateDirectory = (dir_ / "site.conf").string();
  test::WriteFile(mqtt.stateDirectory, "");
  std::string warning;
  EXPECT_TRUE(TakeOverAnnounced(mqtt, {}, warning).empty());
  EXPECT_NE(warning.find("cannot remember the announced controllers"), std::string::npos) << warning;
}

}  // namespace
}  // namespace velta::bridge
