// The cost of signing one partner request: a POST with ten parameters (five
// in the query, five in the form body) and the six protocol parameters of a
// token step, from the parameters to the "Authorization" header (decoding,
// normalisation, HMAC-SHA1, Base64, the header text). The clock and nonce
// are fixed, so the state hash (FNV-1a of the last signature) is the same on
// every run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "sdk/oauth/OAuthSigner.h"

#include "SdkBenchSupport.h"

namespace {

void BM_SignTenParameterRequest(benchmark::State& state) {
  const Velk::OAuth::OAuthSigner signer([] { return int64_t{1700000000}; },
                                        [] { return std::string("0f1e2d3c4b5a69788796a5b4c3d2e1f0"); });
  const Velk::OAuth::Credentials credentials{"local-consumer", "local-consumer-secret", "1001-7f3a9c2e5b8d4f6a",
                                             "b3e1d9c7a5f2e8d6c4b2a0f9e7d5c3b1"};
  const std::string url =
      "https://api.example.com/1.1/statuses/update.json?include_entities=true&trim_user=false&lang=en%20GB&count=200&"
      "cursor=-1";
  const std::string body = "status=Hello%20Ladies%20%2B%20Gentlemen%2C%20a%20signed%20OAuth%20request%21&lat=37.7821&"
                           "long=-122.4093&place_id=df51dec6f4ee2b2c&display_coordinates=true";
  std::string signature;
  for (auto _ : state) {
    const auto request = signer.Sign("POST", url, body, credentials, {{"oauth_verifier", "hfdp7dh39dks9884"}});
    signature = request->signature;
    benchmark::DoNotOptimize(request->authorization.data());
  }
  state.counters["state_hash"] =
      static_cast<double>(BenchSupport::Fnv1a(1469598103934665603ull, signature) % 1000000007ull);
}
BENCHMARK(BM_SignTenParameterRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
