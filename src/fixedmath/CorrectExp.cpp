// The correctly rounded exponential: fast double-double path, rounding test,
// exact big fixed-point fallback.

#include "fixedmath/CorrectExp.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "fixedmath/Int128.h"

namespace FixedMath {

// 2^(j/256) for j = 0 .. 255, generated with MPFR.
const std::array<CorrectExp::PowerOfTwo, CorrectExp::TableSize> CorrectExp::PowerTable = {{
    {0x1p+0, 0x0p+0},
    {0x1.00b1afa5abcbfp+0, -0x1.4f6b2a7609f71p-55},
    {0x1.0163da9fb3335p+0, 0x1.b61299ab8cdb7p-54},
    {0x1.02168143b0281p+0, -0x1.2bf310fc54eb6p-55},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.037d42e11bbccp+0, 0x1.56811eeade11ap-57},
    {0x1.04315e86e7f85p+0, -0x1.0a31c1977c96ep-54},
    {0x1.04e5f72f654b1p+0, 0x1.4c3793aa0d08dp-55},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0650a0e3c1f89p+0, -0x1.5cb7b5799c397p-54},
    {0x1.0706b29ddf6dep+0, -0x1.c91dfe2b13c27p-55},
    {0x1.07bd42b72a836p+0, 0x1.32334544587p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.092bdf66607ep+0, -0x1.68063800a3fd1p-54},
    {0x1.09e3ecac6f383p+0, 0x1.1487818316136p-54},
    {0x1.0a9c79b1f3919p+0, 0x1.5d16c873d1d38p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0c0f145e46c85p+0, 0x1.4f98906d21cefp-54},
    {0x1.0cc922b7247f7p+0, 0x1.01edc16e24f71p-54},
    {0x1.0d83b23395decp+0, -0x1.bc14de43f316ap-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.0efa55fdfa9c5p+0, -0x1.49db9bc54021bp-54},
    {0x1.0fb66affed31bp+0, -0x1.b9bedc44ebd7bp-57},
    {0x1.1073028d7233ep+0, 0x1.d46eb1692fdd5p-55},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.11edbab5e2ab6p+0, -0x1.ca454f703fb72p-54},
    {0x1.12abdc06c31ccp+0, -0x1.1b514b36ca5c7p-58},
    {0x1.136a814f204abp+0, -0x1.7108fba48dcfp-57},
    {0x1.1429aaea92dep+0, -0x1.32fbf9af1369ep-54},
    {0x1.14e95934f312ep+0, -0x1.b91e839bf44abp-55},
    {0x1.15a98c8a58e51p+0, 0x1.2406ab9eeab0ap-55},
    {0x1.166a45471c3c2p+0, 0x1.8f23b82ea1a32p-58},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.17ed48695bbcp+0, 0x1.09e3fe2ac5a64p-56},
    {0x1.18af9388c8deap+0, -0x1.11023d1970f6cp-54},
    {0x1.1972658375d2fp+0, 0x1.4aadd85f17e08p-54},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1af99f8138a1cp+0, 0x1.7bf85a4b6928p-54},
    {0x1.1bbe084045cd4p+0, -0x1.95386352ef607p-54},
    {0x1.1c82f95281c6bp+0, 0x1.009778010f8c9p-54},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.1e0e75eb44027p+0, -0x1.6fdd8088cb6dep-54},
    {0x1.1ed5022fcd91dp+0, -0x1.1df98027bb78cp-54},
    {0x1.1f9c18438ce4dp+0, -0x1.bf524a097af5cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.212be3578a819p+0, 0x1.3592d2cfcaac9p-54},
    {0x1.21f49917ddc96p+0, 0x1.2a97e9494a5eep-55},
    {0x1.22bdda27912d1p+0, 0x1.d34fb5577d69fp-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.2451ffb82140ap+0, 0x1.acfcc911ca996p-55},
    {0x1.251ce4fb2a63fp+0, 0x1.ac155bef4f4a4p-55},
    {0x1.25e85711ece75p+0, 0x1.3e1a24ac31b2cp-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.2780e341ddf29p+0, 0x1.e067c05f9e76cp-54},
    {0x1.284dfe1f56381p+0, -0x1.a4c3a8c3f0d7ep-54},
    {0x1.291ba7591bb7p+0, -0x1.2cc7228401cbdp-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2ab8a66d10f13p+0, -0x1.95743191690a7p-54},
    {0x1.2b87fd0dad99p+0, -0x1.10adcd6381aa4p-59},
    {0x1.2c57e39771b2fp+0, -0x1.50145a6eb5124p-54},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.2df961f641589p+0, 0x1.d16cffbbce198p-54},
    {0x1.2ecafa93e2f56p+0, 0x1.1ca0f45d52383p-56},
    {0x1.2f9d24abd886bp+0, -0x1.53c55532bda93p-57},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.31432edeeb2fdp+0, 0x1.959a3f3f3fcd1p-55},
    {0x1.32170fc4cd831p+0, 0x1.a9ce78e18047cp-55},
    {0x1.32eb83ba8ea32p+0, -0x1.c45e83cb4f318p-54},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.3496266e3fa2dp+0, -0x1.35a75930881a4p-55},
    {0x1.356c55f929ff1p+0, -0x1.b5cee5c4e4628p-55},
    {0x1.36431a2de883bp+0, -0x1.c3144a06cb85ep-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.37f26231e754ap+0, -0x1.9f5ca9eceb23cp-54},
    {0x1.38cae6d05d866p+0, -0x1.e958d3c9904bdp-54},
    {0x1.39a401b7140efp+0, -0x1.9a9a5fc8e2934p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3b57fbfec6cf4p+0, 0x1.54c66e26fff18p-54},
    {0x1.3c32dc313a8e5p+0, -0x1.efff8375d29c3p-54},
    {0x1.3d0e544ede173p+0, 0x1.fe8d08c284c71p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.3ec70df1c5175p+0, -0x1.af6637b8c9bcap-55},
    {0x1.3fa4504ac801cp+0, -0x1.7d023f956f9f3p-54},
    {0x1.40822c367a024p+0, 0x1.bddf8b6f4d048p-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.423fb2709468ap+0, -0x1.8462dc0b314ddp-54},
    {0x1.431f5d950a897p+0, -0x1.1c7dde35f7999p-55},
    {0x1.43ffa3f84b9d4p+0, 0x1.880be9704c003p-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80dp-59},
    {0x1.45c2042a7d232p+0, -0x1.8641982fb1f8ep-57},
    {0x1.46a41ed1d0057p+0, 0x1.c944bd1648a76p-54},
    {0x1.4786d668b3237p+0, -0x1.c20f0ed445733p-54},
    {0x1.486a2b5c13cdp+0, 0x1.3c1a3b69062fp-56},
    {0x1.494e1e192aed2p+0, -0x1.3b2895e499eap-55},
    {0x1.4a32af0d7d3dep+0, 0x1.9cb62f3d1be56p-54},
    {0x1.4b17dea6db7d7p+0, -0x1.125b87f2897fp-55},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4ce41b817c114p+0, 0x1.05e29690abd5dp-54},
    {0x1.4dcb299fddd0dp+0, 0x1.8ecdbbc6a7833p-54},
    {0x1.4eb2d81d8abffp+0, -0x1.5257d2e5d7a52p-54},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.508417f4531eep+0, 0x1.a249b49b7465fp-56},
    {0x1.516daa2cf6642p+0, -0x1.f768569bd93efp-55},
    {0x1.5257de83f4eefp+0, -0x1.c998d43efef71p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.542e2f4f6ad27p+0, 0x1.7926d192d5f7ep-55},
    {0x1.551a4ca5d920fp+0, -0x1.d689cefede59bp-55},
    {0x1.56070dde910d2p+0, -0x1.0fb6e168eebfp-54},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.57e27dbe2c4cfp+0, -0x1.0b98c8a57b9c4p-54},
    {0x1.58d12d497c7fdp+0, 0x1.295e15b9a1de8p-55},
    {0x1.59c0827ff07ccp+0, -0x1.7e2cee467e60fp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5ba11fba87a03p+0, -0x1.b77a14c233e1ap-54},
    {0x1.5c9268a5946b7p+0, 0x1.c4b1b816986a2p-60},
    {0x1.5d84590998b93p+0, -0x1.cd6a7a8b45643p-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.5f6a320dceb71p+0, -0x1.9eadde3cdcf92p-55},
    {0x1.605e1b976dc09p+0, -0x1.3e2429b56de47p-54},
    {0x1.6152ae6cdf6f4p+0, 0x1.e4b3e4ab84c27p-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.633dd1d1929fdp+0, 0x1.84710beb964e5p-54},
    {0x1.6434634ccc32p+0, -0x1.c483c759d8933p-55},
    {0x1.652b9febc8fb7p+0, -0x1.ae3d5c9a73e09p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.671c1c70833f6p+0, -0x1.e8732586c6134p-55},
    {0x1.68155d44ca973p+0, 0x1.038ae44f73e65p-57},
    {0x1.690f4b19e9538p+0, 0x1.804bd9aeb445dp-55},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6b052fa75173ep+0, 0x1.a38f52c9a9d0ep-56},
    {0x1.6c012750bdabfp+0, -0x1.2895667ff0b0dp-56},
    {0x1.6cfdcddd47645p+0, 0x1.c7aa9b6f17309p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.6ef9298593ae5p+0, -0x1.0b9749e1ac8b2p-54},
    {0x1.6ff7df9519484p+0, -0x1.83c0f25860ef6p-55},
    {0x1.70f7466f42e87p+0, 0x1.9d644d45aa65fp-58},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.72f8286ead08ap+0, -0x1.20aa02cd62c72p-54},
    {0x1.73f9a48a58174p+0, -0x1.0a8d96c65d53cp-54},
    {0x1.74fbd35d7cbfdp+0, 0x1.047fd618a6e1cp-54},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.77024b1ab6e09p+0, 0x1.b7877169147f8p-54},
    {0x1.780694fde5d3fp+0, 0x1.866b80a02162dp-54},
    {0x1.790b938ac1cf6p+0, 0x1.349a862aadd3ep-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7b17b0976cfdbp+0, -0x1.bebb58468dc88p-54},
    {0x1.7c1ed0130c132p+0, 0x1.f124cd1164dd6p-54},
    {0x1.7d26a62ff86fp+0, 0x1.1bddbfb72b8b4p-54},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.7f3878491c491p+0, -0x1.07f11cf9311aep-55},
    {0x1.80427543e1a12p+0, -0x1.27c86626d972bp-54},
    {0x1.814d2add106d9p+0, 0x1.464370d151d4dp-54},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8364c1eb941f7p+0, 0x1.99b9a31df2bd5p-54},
    {0x1.8471a4623c7adp+0, -0x1.8d684a341cdfbp-55},
    {0x1.857f4179f5b21p+0, -0x1.ba748f8b216dp-58},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.879cad931a436p+0, 0x1.5d2d7d2db47bdp-55},
    {0x1.88ac7d98a6699p+0, 0x1.994c2f37cb53ap-54},
    {0x1.89bd0a478580fp+0, 0x1.d53954475202bp-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8be05bad61778p+0, 0x1.ecb5efc43446ep-54},
    {0x1.8cf3216b5448cp+0, -0x1.0d55e32e9e3aap-56},
    {0x1.8e06a5e0866d9p+0, -0x1.7114a6fc9b2e6p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.902fed0282c8ap+0, 0x1.592ca85fe3fd2p-54},
    {0x1.9145b0b91ffc6p+0, -0x1.dd6792e582524p-54},
    {0x1.925c353aa2fe2p+0, -0x1.3455fa639db7fp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.948b82b5f98e5p+0, -0x1.dc3d6797d2d99p-55},
    {0x1.95a44cbc8520fp+0, -0x1.64b7c96a5f039p-56},
    {0x1.96bdd9a7670b3p+0, -0x1.ba5967f19c896p-58},
    {0x1.97d829fde4e5p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.98f33e47a22a2p+0, 0x1.cabdaa24c78edp-56},
    {0x1.9a0f170ca07bap+0, -0x1.173bd91cee632p-54},
    {0x1.9b2bb4d53fe0dp+0, -0x1.dd84e4df6d518p-54},
    {0x1.9c49182a3f09p+0, 0x1.c7c46b071f2bep-56},
    {0x1.9d674194bb8d5p+0, -0x1.516bea3dd8233p-54},
    {0x1.9e86319e32323p+0, 0x1.824ca78e64c6ep-56},
    {0x1.9fa5e8d07f29ep+0, -0x1.4a9ceaaf1facep-55},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a1e7aed8eb8bbp+0, 0x1.c6618ee8be70ep-54},
    {0x1.a309bec4a2d33p+0, 0x1.6305c7ddc36abp-54},
    {0x1.a42c980460ad8p+0, -0x1.aa780589fb12p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a674a8af46052p+0, 0x1.50f5630670366p-57},
    {0x1.a799e1330b358p+0, 0x1.bcb7ecac563c7p-54},
    {0x1.a8bfe53c12e59p+0, -0x1.4f867b2ba15a9p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ab0e521356ebap+0, 0x1.89c31dae94545p-55},
    {0x1.ac36bbfd3f37ap+0, -0x1.f9234cae76cdp-55},
    {0x1.ad5ff3a3c2774p+0, 0x1.7ef3bb6b1b8e5p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.afb4ce622f2ffp+0, -0x1.4b2fc0f315ecdp-54},
    {0x1.b0e07298db666p+0, -0x1.bdef54c80e425p-54},
    {0x1.b20ce6c9a8952p+0, 0x1.4dd024a0756ccp-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b468415b749b1p+0, -0x1.f763de9df7c9p-56},
    {0x1.b59728de5593ap+0, -0x1.c71dfbbba6de3p-54},
    {0x1.b6c6e29f1c52ap+0, 0x1.2a8f352883f6ep-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.b928cf22749e4p+0, -0x1.b721654cb65c6p-54},
    {0x1.ba5b030a1064ap+0, -0x1.efcd30e54292ep-54},
    {0x1.bb8e0b79a6f1fp+0, -0x1.f52d1c9696205p-60},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.bdf69c3f3a207p+0, -0x1.c262360ea5b52p-60},
    {0x1.bf2c25bd71e09p+0, -0x1.efdca3f6b9c73p-54},
    {0x1.c06286141b33dp+0, -0x1.d8a5aa1fbca34p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c2d1cd9fa652cp+0, -0x1.6e51617c8a5d7p-54},
    {0x1.c40ab5fffd07ap+0, 0x1.b4537e083c60ap-54},
    {0x1.c544778fafb22p+0, 0x1.12f072493b5afp-54},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.c7ba88988c933p+0, -0x1.e76bbbe255559p-55},
    {0x1.c8f6d9406e7b5p+0, 0x1.1acbc48805c44p-56},
    {0x1.ca3405751c4dbp+0, -0x1.7f2bed10d08f5p-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.ccb0f2e6d1675p+0, -0x1.d220f86009093p-56},
    {0x1.cdf0b555dc3fap+0, -0x1.dd83b53829d72p-55},
    {0x1.cf3155b5bab74p+0, -0x1.a08e9b86dff57p-54},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d1b532b08c968p+0, 0x1.55636219a36eep-54},
    {0x1.d2f87080d89f2p+0, -0x1.d487b719d8578p-54},
    {0x1.d43c8eacaa1d6p+0, 0x1.3db53bf5a1614p-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.d6c76e862e6d3p+0, 0x1.fe87a4a8165ap-58},
    {0x1.d80e316c98398p+0, -0x1.11ec18beddfe8p-54},
    {0x1.d955d71ff6075p+0, 0x1.a052dbb9af6bep-54},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dbe7cd63a8315p+0, -0x1.b76f1926b8be4p-54},
    {0x1.dd321f301b46p+0, 0x1.2da5778f018c3p-54},
    {0x1.de7d5641c0658p+0, -0x1.ca5528e79ba8fp-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e11676b197d17p+0, -0x1.2b529bd5c7f44p-56},
    {0x1.e264614f5a129p+0, -0x1.7b627817a1496p-54},
    {0x1.e3b333b16ee12p+0, -0x1.9f4a431fdc68bp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.e653924676d76p+0, -0x1.63ff87522b735p-55},
    {0x1.e7a51fbc74c83p+0, 0x1.2d522ca0c8de2p-54},
    {0x1.e8f7977cdb74p+0, -0x1.1089480b054b1p-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.eb9f4867cca6ep+0, 0x1.4832f2293e4f2p-54},
    {0x1.ecf482d8e67f1p+0, -0x1.c93f3b411ad8cp-54},
    {0x1.ee4aaa218851p+0, 0x1.1c68da487568dp-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6bp-54},
    {0x1.f0f9c1cb6412ap+0, -0x1.3220065181d45p-54},
    {0x1.f252b376bba97p+0, 0x1.3a1a5bf0d8e43p-54},
    {0x1.f3ac948dd7274p+0, -0x1.95a5a3ed837dep-56},
    {0x1.f50765b6e454p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.f6632798844f8p+0, 0x1.fa37b3539343ep-54},
    {0x1.f7bfdad9cbe14p+0, -0x1.dbb12d006350ap-54},
    {0x1.f91d802243c89p+0, -0x1.12ea8a779f689p-57},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
    {0x1.fbdba3692d514p+0, -0x1.9677315098eb6p-56},
    {0x1.fd3c22b8f71f1p+0, 0x1.2eb74966579e7p-57},
    {0x1.fe9d96b2a23d9p+0, 0x1.4a6037442fde3p-56},
}};

const double CorrectExp::Ln2Part1 = 0x1.62e42fef8p-9;
const double CorrectExp::Ln2Part2 = 0x1.1cf79abdp-44;
const double CorrectExp::Ln2Part3 = -0x1.871319ff03425p-78;

const std::array<std::uint64_t, CorrectExp::Ln2Limbs> CorrectExp::Ln2Bits = {{
    0xb17217f7d1cf79abULL, 0xc9e3b39803f2f6afULL, 0x40f343267298b62dULL, 0x8a0d175b8baafa2bULL,
    0xe7b876206debac98ULL, 0x559552fb4afa1b10ULL, 0xed2eae35c1382144ULL, 0x27573b291169b825ULL,
    0x3e96ca16224ae8c5ULL, 0x1acbda11317c387eULL, 0xb9ea9bc3b136603bULL, 0x256fa0ec7657f74bULL,
    0x72ce87b19d6548caULL, 0xf5dfa6bd38303248ULL, 0x655fa1872f20e3a2ULL, 0xda2d97c50f3fd5c6ULL,
    0x07f4ca11fb5bfb90ULL, 0x610d30f88fe551a2ULL, 0xee569d6dfc1efa15ULL, 0x7d2e23de1400b396ULL,
    0x17460775db8990e5ULL, 0xc943e732b479cd33ULL, 0xcccc4e659393514cULL, 0x4c1a1e0bd1d6095dULL,
    0x25669b333564a337ULL, 0x6a9c7f8a5e148e82ULL, 0x074db6015cfe7aa3ULL, 0x0c480a5417350d2cULL,
    0x955d5179b1e17b9dULL, 0xae313cdb6c606cb1ULL, 0x078f735d1b2db31bULL, 0x5f50b5185064c18bULL,
}};

namespace {

using U64 = std::uint64_t;

constexpr U64 kSignMask = 0x8000000000000000ULL;
constexpr U64 kExpMask = 0x7FF0000000000000ULL;
constexpr U64 kFracMask = 0x000FFFFFFFFFFFFFULL;
constexpr U64 kTinyBits = 0x3C90000000000000ULL;  // 2^-54

double FromBits(U64 bits) { return std::bit_cast<double>(bits); }
U64 ToBits(double x) { return std::bit_cast<U64>(x); }

// 2^n as a double, for -1022 <= n <= 1023.
double PowerOfTwo(std::int64_t n) { return FromBits(static_cast<U64>(n + 1023) << 52); }

// Arguments outside [kFastMin, kFastMax] go to the exact path, which rounds
// results near overflow and in the subnormal range correctly; inside, every
// intermediate and the result are normal doubles.
constexpr double kFastMin = -707.0;
constexpr double kFastMax = 709.0;
// Beyond these the result is +inf or +0 without any evaluation:
// e^709.8 > 2^1024 and e^-745.2 < 2^-1075 (half the smallest subnormal).
constexpr double kOverflowArg = 709.8;
constexpr double kUnderflowArg = -745.2;

// --- Error-free transformations (exact without fused multiply-add) ---

// s + e = a + b exactly, when |a| >= |b| (or a == 0).
inline void FastTwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  e = b - (s - a);
}

// s + e = a + b exactly, for any a and b (no overflow).
inline void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// Veltkamp splitting: hi + lo = a, each half with at most 26 significant bits.
inline void Split(double a, double& hi, double& lo) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  hi = c - (c - a);
  lo = a - hi;
}

// Dekker's product: p + e = a * b exactly (no overflow or underflow).
inline void TwoProd(double a, double b, double& p, double& e) {
  p = a * b;
  double ah = 0.0;
  double al = 0.0;
  double bh = 0.0;
  double bl = 0.0;
  Split(a, ah, al);
  Split(b, bh, bl);
  e = (((ah * bh - p) + ah * bl) + al * bh) + al * bl;
}

// --- Fast path ---
//
// x = (256 M + j) ln2/256 + r with |r| <= ln2/512 (1.0001), so that
// e^x = 2^M * 2^(j/256) * e^r.
//   k = 256 M + j is x * 256/ln2 rounded to nearest; |k| < 2^18.
//   a = x - k Part1 is exact: k Part1 is exact (18 + 34 bits), both operands
//   are multiples of ulp(x) (ulp(x) <= 2^-43 <= 2^-42) and
//   |a| <= 0.51 ln2/256 < 2^53 ulp(x) (for k != 0, |x| >= 2^-9.6, so
//   ulp(x) >= 2^-62).
//   k Part2 is exact (18 + 33 bits); rh + sl = a - k Part2 exactly.
//   rl = sl - k Part3: |k Part3| < 2^-59, |sl| <= 2^-63, so both roundings
//   and the table's remainder beyond Part3 (k * 2^-130) stay below 2^-110:
//   |rh + rl - r| < 2^-110, |rh| < 2^-9.5, |rl| < 2^-58.9.
// e^r = 1 + rh + rl + rh rl + P(rh) + t, with
//   P(rh) = rh^2 (1/2 + rh/6 + rh^2/24 + rh^3/120 + rh^4/720) and the
//   neglected t (the series beyond rh^6, rl P, rl^2/2) below 2^-77.8.
//   The polynomial factor (about 1/2) is evaluated with absolute error below
//   2^-53 (two roundings near 1/2, the rest far smaller); with the roundings
//   of rh^2 and of the product, P (|P| < 2^-20.06) has relative error below
//   2^-51 and absolute error below 2^-71.06.
// 2^(j/256) e^r = hi e^r + lo e^r with 1 <= hi < 2, |lo| <= 2^-53 and lo
// within 2^-106 of the rest:
//   hi rh = ph + pl exactly (Dekker), hi + ph = h0 + l0 exactly;
//   w = P + (rl + rh rl) rounds by at most 2^-74 (|w| < 2^-20);
//   the remaining terms hi w, lo, lo rh, pl, l0 are summed in double from the
//   smallest up; hi w and the last addition round by at most 2^-73 each (the
//   sum is below 2^-19), the other additions by less than 2^-104; the
//   neglected lo w is below 2^-73.
// Total: |h + l - 2^(j/256) e^r| < 2 (2^-71.06 + 2^-74) + 3 * 2^-73 +
// 2 * 2^-77.8 + 2^-100 < 2^-69.45 absolute, and 2^(j/256) e^r > 0.9986, so
// the relative error is below 2^-69.4 (the largest measured over random
// arguments is 2^-71.0). The rounding test below assumes 2^-68, a margin of
// more than 2.5.
constexpr double kShifter = 0x1.8p52;          // rounds |t| < 2^51 to an integer
constexpr double kInvStep = 0x1.71547652b82fep+8;  // 256/ln2
constexpr double kC3 = 0x1.5555555555555p-3;   // 1/6
constexpr double kC4 = 0x1.5555555555555p-5;   // 1/24
constexpr double kC5 = 0x1.1111111111111p-7;   // 1/120
constexpr double kC6 = 0x1.6c16c16c16c17p-10;  // 1/720

// Rounding test. With v = h + l (|l| <= ulp(h)/2) and |true - v| <= eps v,
// eps = 2^-68: the distance to the true value in units of ulp(h) is at most
// eps * (2^53 + 1/2) / (1 - eps) < 2^-15 + 2^-60; the result is h when
// |l / ulp(h)| plus that stays below the distance to the nearest midpoint:
// 1/2, or 1/4 below a power of two. 2^-14 is used for the error, comfortably
// above 2^-15 + 2^-60.
constexpr double kHalfLimit = 0.5 - 0x1p-14;
constexpr double kQuarterLimit = 0.25 - 0x1p-14;

bool FastPath(double x, double& result) {
  const double t = x * kInvStep + kShifter;
  const double kd = t - kShifter;
  const auto k = static_cast<std::int64_t>(kd);
  const double a = x - kd * CorrectExp::Ln2Part1;
  const double b = kd * CorrectExp::Ln2Part2;
  double rh = 0.0;
  double sl = 0.0;
  TwoSum(a, -b, rh, sl);
  const double rl = sl - kd * CorrectExp::Ln2Part3;

  const CorrectExp::PowerOfTwo& tab = CorrectExp::PowerTable[static_cast<std::size_t>(k & 255)];
  const std::int64_t m = k >> 8;  // floor(k / 256)

  // P in Estrin's form, for a shorter dependency chain.
  const double rh2 = rh * rh;
  const double poly = ((0.5 + rh * kC3) + rh2 * (kC4 + rh * kC5)) + (rh2 * rh2) * kC6;
  const double p = rh2 * poly;
  const double w = p + (rl + rh * rl);

  double ph = 0.0;
  double pl = 0.0;
  TwoProd(tab.hi, rh, ph, pl);
  double h0 = 0.0;
  double l0 = 0.0;
  FastTwoSum(tab.hi, ph, h0, l0);
  const double lo = tab.hi * w + (l0 + (tab.lo + (pl + tab.lo * rh)));
  double h = 0.0;
  double l = 0.0;
  FastTwoSum(h0, lo, h, l);

  // l / ulp(h), exact: h is in [0.99, 2].
  const U64 hb = ToBits(h);
  const U64 hexp = hb >> 52;
  const double z = l * FromBits((2098 - hexp) << 52);  // 2^(1075 - hexp)
  const double az = FromBits(ToBits(z) & ~kSignMask);
  // Tested in this order so that the branches are predictable: h is rarely a
  // power of two, while the sign of l is random.
  if (!(az < kHalfLimit)) return false;
  if ((hb & kFracMask) == 0 && z < 0.0 && !(az < kQuarterLimit)) return false;
  result = h * PowerOfTwo(m);  // exact: the result is a normal double
  return true;
}

// --- Exact path: big fixed-point integers ---
//
// Numbers are little-endian arrays of 64-bit limbs: F fraction limbs and one
// integer limb (two's complement where a sign matters), W = 64 F.
// x = k ln2 + r with 0 <= R = X - k L < L, X = x 2^W exactly (|x| > 2^-54
// has no bit below 2^-106 and W >= 128), L = floor(ln2 2^W). Then
// |R - r 2^W| < |k| (L is short of ln2 2^W by less than one unit) and
// e^(R / 2^W) 2^W = sum R^n / (n! 2^((n-1)W)); every Taylor term t_n = floor(floor(t_(n-1) R
// / 2^W) / n) is short of its exact value by at most 2 units (by induction, as
// R < 0.7 2^W), the first term t_1 = R exactly, and once a term is 0 the rest
// of the series is below 3 units. So the sum S is within 2N + 3 units of the
// series (N terms) and within 2N + 2|k| + 4 units of e^r 2^W; the bound used
// is E = 2N + 2|k| + 16. The value is 2^k S / 2^W with S in [2^W, 2^(W+1)),
// rounded at bit p of S; a result is decided when S is farther than E from
// the midpoint at bit p - 1.

constexpr int kMaxFractionLimbs = 32;
constexpr int kMaxLimbs = kMaxFractionLimbs + 1;
constexpr int kLevelLimbs[CorrectExp::AccurateLevels] = {2, 4, 8, 32};

struct Big {
  U64 limb[kMaxLimbs];
};

void Clear(Big& a, int n) {
  for (int i = 0; i < n; ++i) a.limb[i] = 0;
}

bool IsNegative(const Big& a, int n) { return (a.limb[n - 1] >> 63) != 0; }

bool IsZero(const Big& a, int n) {
  for (int i = 0; i < n; ++i) {
    if (a.limb[i] != 0) return false;
  }
  return true;
}

// a += b (mod 2^(64 n)).
void Add(Big& a, const Big& b, int n) {
  U64 carry = 0;
  for (int i = 0; i < n; ++i) {
    const UInt128 s = static_cast<UInt128>(a.limb[i]) + b.limb[i] + carry;
    a.limb[i] = static_cast<U64>(s);
    carry = static_cast<U64>(s >> 64);
  }
}

// a -= b (mod 2^(64 n)).
void Sub(Big& a, const Big& b, int n) {
  U64 borrow = 0;
  for (int i = 0; i < n; ++i) {
    const U64 ai = a.limb[i];
    const U64 bi = b.limb[i];
    const U64 d = ai - bi - borrow;
    borrow = (ai < bi || (ai == bi && borrow != 0)) ? 1 : 0;
    a.limb[i] = d;
  }
}

void Negate(Big& a, int n) {
  U64 carry = 1;
  for (int i = 0; i < n; ++i) {
    const UInt128 s = static_cast<UInt128>(~a.limb[i]) + carry;
    a.limb[i] = static_cast<U64>(s);
    carry = static_cast<U64>(s >> 64);
  }
}

// Unsigned comparison: a >= b.
bool GreaterOrEqual(const Big& a, const Big& b, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] > b.limb[i];
  }
  return true;
}

// out = a * m for a small m (no overflow of n limbs).
void MulSmall(const Big& a, U64 m, Big& out, int n) {
  U64 carry = 0;
  for (int i = 0; i < n; ++i) {
    const UInt128 p = static_cast<UInt128>(a.limb[i]) * m + carry;
    out.limb[i] = static_cast<U64>(p);
    carry = static_cast<U64>(p >> 64);
  }
}

// a = floor(a / d) for 0 < d < 2^32, a non-negative; 64-bit divisions only.
void DivSmall(Big& a, U64 d, int n) {
  U64 rem = 0;
  for (int i = n - 1; i >= 0; --i) {
    const U64 v = a.limb[i];
    U64 cur = (rem << 32) | (v >> 32);
    const U64 q1 = cur / d;
    rem = cur % d;
    cur = (rem << 32) | (v & 0xFFFFFFFFULL);
    const U64 q0 = cur / d;
    rem = cur % d;
    a.limb[i] = (q1 << 32) | q0;
  }
}

// out = floor(a * b / 2^(64 f)) for non-negative a, b of n = f + 1 limbs
// whose product fits (a * b < 2^(64 (f + n))).
void MulFixed(const Big& a, const Big& b, Big& out, int f) {
  const int n = f + 1;
  U64 prod[2 * kMaxLimbs] = {};
  int topA = n;
  while (topA > 0 && a.limb[topA - 1] == 0) --topA;
  int topB = n;
  while (topB > 0 && b.limb[topB - 1] == 0) --topB;
  for (int i = 0; i < topA; ++i) {
    U64 carry = 0;
    const U64 ai = a.limb[i];
    for (int j = 0; j < topB; ++j) {
      const UInt128 p = static_cast<UInt128>(ai) * b.limb[j] + prod[i + j] + carry;
      prod[i + j] = static_cast<U64>(p);
      carry = static_cast<U64>(p >> 64);
    }
    for (int idx = i + topB; carry != 0 && idx < 2 * n; ++idx) {
      const UInt128 s = static_cast<UInt128>(prod[idx]) + carry;
      prod[idx] = static_cast<U64>(s);
      carry = static_cast<U64>(s >> 64);
    }
  }
  for (int i = 0; i < n; ++i) out.limb[i] = prod[f + i];
}

bool Bit(const Big& a, int pos) {
  return ((a.limb[pos / 64] >> (pos % 64)) & 1U) != 0;
}

// Whether the number formed by bits [0, m) of a (m >= 64), or its complement
// within m bits, is at most e.
bool LowBitsAtMost(const Big& a, int m, U64 e, bool complement) {
  const U64 flip = complement ? ~0ULL : 0ULL;
  const int fullLimbs = m / 64;
  const int rest = m % 64;
  if (rest != 0) {
    const U64 mask = (1ULL << rest) - 1;
    if (((a.limb[fullLimbs] ^ flip) & mask) != 0) return false;
  }
  for (int i = fullLimbs - 1; i >= 1; --i) {
    if ((a.limb[i] ^ flip) != 0) return false;
  }
  return (a.limb[0] ^ flip) <= e;
}

// floor(x), |x| < 2^62.
std::int64_t Floor(double x) {
  auto i = static_cast<std::int64_t>(x);
  if (static_cast<double>(i) > x) --i;
  return i;
}

constexpr double kInvLn2 = 0x1.71547652b82fep+0;

// Requires finite x, 2^-54 < |x|, kUnderflowArg <= x <= kOverflowArg.
// Sets result to the rounding of the level's approximation in any case;
// returns whether that rounding is proven correct.
bool AccurateLevel(double x, int fractionLimbs, double& result) {
  const int f = fractionLimbs;
  const int n = f + 1;
  const int w = 64 * f;

  // X = x 2^W.
  const U64 xb = ToBits(x);
  const bool negative = (xb & kSignMask) != 0;
  const U64 mant = (xb & kFracMask) | (1ULL << 52);
  const int shift = static_cast<int>((xb & kExpMask) >> 52) - 1075 + w;  // > 0
  Big r{};
  Clear(r, n);
  {
    const int li = shift / 64;
    const int bi = shift % 64;
    r.limb[li] = mant << bi;
    if (bi != 0 && li + 1 < n) r.limb[li + 1] = mant >> (64 - bi);
  }
  if (negative) Negate(r, n);

  // L = floor(ln2 2^W).
  Big ln2{};
  for (int i = 0; i < f; ++i) ln2.limb[i] = CorrectExp::Ln2Bits[static_cast<std::size_t>(f - 1 - i)];
  ln2.limb[f] = 0;

  std::int64_t k = Floor(x * kInvLn2);
  {
    Big kl{};
    MulSmall(ln2, static_cast<U64>(k < 0 ? -k : k), kl, n);
    if (k < 0) {
      Add(r, kl, n);
    } else {
      Sub(r, kl, n);
    }
  }
  while (IsNegative(r, n)) {
    Add(r, ln2, n);
    --k;
  }
  while (GreaterOrEqual(r, ln2, n)) {
    Sub(r, ln2, n);
    ++k;
  }

  if (k >= 1024) {  // e^x >= 2^1024 (1 - 2^-180): beyond the largest double
    result = FromBits(kExpMask);
    return true;
  }
  // Position of the result's last bit in S; beyond w + 2 the value is below
  // 2^-1076 and rounds to +0.
  const int p = w - 52 + (k < -1022 ? static_cast<int>(-1022 - k) : 0);
  if (p > w + 2) {
    result = 0.0;
    return true;
  }

  // S = sum of the Taylor terms.
  Big s{};
  Clear(s, n);
  s.limb[f] = 1;
  Add(s, r, n);
  Big term = r;
  U64 terms = 1;
  for (U64 i = 2;; ++i) {
    Big next{};
    MulFixed(term, r, next, f);
    DivSmall(next, i, n);
    if (IsZero(next, n)) break;
    Add(s, next, n);
    term = next;
    ++terms;
  }
  const U64 e = 2 * terms + 2 * static_cast<U64>(k < 0 ? -k : k) + 16;

  // q = S >> p (at most 53 bits), rounded to nearest by bit p - 1.
  U64 q = 0;
  for (int b = w; b >= p; --b) q = (q << 1) | (Bit(s, b) ? 1U : 0U);
  const bool halfBit = Bit(s, p - 1);
  const bool decided = halfBit ? !LowBitsAtMost(s, p - 1, e, false)
                               : !LowBitsAtMost(s, p - 1, e - 1, true);
  if (halfBit) ++q;

  if (k >= -1022) {
    if (q == (1ULL << 53)) {
      q = 1ULL << 52;
      ++k;
    }
    if (k > 1023) {
      result = FromBits(kExpMask);
    } else {
      result = FromBits((static_cast<U64>(k + 1023) << 52) | (q & kFracMask));
    }
  } else {
    result = FromBits(q);  // subnormal; q == 2^52 is the smallest normal
  }
  return decided;
}

}  // namespace

int CorrectExp::AccurateFractionBits(int level) {
  if (level < 0 || level >= AccurateLevels) return 0;
  return 64 * kLevelLimbs[level];
}

bool CorrectExp::TryAccurate(double x, int level, double& result) {
  if (level < 0 || level >= AccurateLevels) return false;
  const U64 mag = ToBits(x) & ~kSignMask;
  if (mag >= kExpMask || mag <= kTinyBits || x > kOverflowArg || x < kUnderflowArg) {
    result = ExpAccurate(x);  // decided without evaluation
    return true;
  }
  return AccurateLevel(x, kLevelLimbs[level], result);
}

double CorrectExp::ExpAccurate(double x) {
  const U64 bits = ToBits(x);
  const U64 mag = bits & ~kSignMask;
  if (mag >= kExpMask) {
    if (mag > kExpMask) return x + x;        // NaN, quieted
    return (bits & kSignMask) != 0 ? 0.0 : x;  // -inf -> +0, +inf -> +inf
  }
  if (mag <= kTinyBits) return 1.0;
  if (x > kOverflowArg) return FromBits(kExpMask);
  if (x < kUnderflowArg) return 0.0;
  double result = 0.0;
  for (int level = 0; level < AccurateLevels; ++level) {
    if (AccurateLevel(x, kLevelLimbs[level], result)) return result;
  }
  // Never reached in practice: the best approximation's rounding.
  return result;
}

bool CorrectExp::TryFast(double x, double& result) {
  const U64 mag = ToBits(x) & ~kSignMask;
  if (mag <= kTinyBits || !(x >= kFastMin && x <= kFastMax)) return false;
  return FastPath(x, result);
}

double CorrectExp::Exp(double x) {
  double result = 0.0;
  if (TryFast(x, result)) return result;
  return ExpAccurate(x);
}

}  // namespace FixedMath
