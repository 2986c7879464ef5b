"""A package signed after it was built (the certificate table appended after
its trailer) installs by double-click exactly like the unsigned one, and the
agent it writes carries the publisher pin of its update fields."""
import harness
import signing

AGENT = 'Prod.AutoUpdate.exe'


def test_signed_package_installs_like_the_unsigned_one(product, build_package, tmp_path):
    publisher = signing.make_publisher(tmp_path / 'keys', 'Demo Publisher')
    product.agent = {'File': AGENT}
    product.test_settings['ExitCode'] = 3
    unsigned = build_package(product, product.root / 'Unsigned.exe', '--creates-agent', '--agent', AGENT,
                             '--publisher-cert', publisher[0])
    signed = signing.sign(publisher, unsigned, product.root / 'Setup.exe')
    assert signed.stat().st_size > unsigned.stat().st_size
    assert signing.osslsigncode_verify(signed, publisher[0])[0]
    verdict = harness.stubpack('verify', signed).stdout
    assert 'package ok' in verdict and '0x4D2' not in verdict, verdict
    info = harness.stubpack('info', signed).stdout
    assert 'bytes appended after the logical end' in info, info
    pin = signing.pin_of(publisher[0])
    assert f'publisher pin {pin}' in info, info

    agents = {}
    for package in (unsigned, signed):
        assert harness.run(package, timeout=90) == 3
        for name, data in product.files.items():
            assert product.installed(product.destinations[name]).read_bytes() == data
        agents[package] = product.installed(AGENT).read_bytes()
        product.installed(AGENT).unlink()

    # The agent written from the signed package is the same file as the one
    # from the unsigned package: no certificate table, no entry pointing at one.
    assert agents[signed] == agents[unsigned]
    agent = product.root / 'agent.exe'
    agent.write_bytes(agents[signed])
    assert not signing.has_certificate_table(agent)
    agent_info = harness.stubpack('info', agent).stdout
    assert 'update agent yes' in agent_info and f'publisher pin {pin}' in agent_info, agent_info
