#pragma once
// CertificateAuthority: a certificate authority of the local servers' own,
// made in memory with the OpenSSL library, so that a wss server can be run
// and checked on a machine that has no certificate tools.
//
// Construction makes the authority's key (EC P-256) and its self-signed CA
// certificate (basic constraints CA:TRUE, key usage keyCertSign). Issue
// makes a server key and a certificate signed by the authority whose subject
// alternative names are the given DNS names (and 127.0.0.1), for TLS server
// authentication. Everything is handed out as PEM text. Certificates are
// valid from an hour ago for thirty days.

#include <memory>
#include <string>
#include <vector>

namespace PlatformServer {

class CertificateAuthority {
 public:
  struct Issued {
    std::string certificatePem;
    std::string privateKeyPem;
  };

  // Raises std::runtime_error when OpenSSL fails.
  explicit CertificateAuthority(const std::string& commonName);
  CertificateAuthority(const CertificateAuthority&) = delete;
  CertificateAuthority& operator=(const CertificateAuthority&) = delete;
  ~CertificateAuthority();

  const std::string& CertificatePem() const { return certificatePem_; }
  Issued Issue(const std::vector<std::string>& dnsNames);

  struct Keys;

 private:
  std::unique_ptr<Keys> keys_;
  std::string certificatePem_;
  long serial_ = 1;
};

}  // namespace PlatformServer
