/*
 * Routes each send and exchange to the transport of the link mode current at the call, then queues
 * it on the link thread, which carries it out later in queue order. Rejection is decided on the
 * caller's thread before anything is queued. Status sockets come from the UDP transport whatever
 * the mode.
 */
#include "link/console_link.h"

namespace brenvik {

ConsoleLink::ConsoleLink(Endpoints endpoints, OperatorMessages& messages) : m_udp(std::move(endpoints), messages) {}

LinkTransport& ConsoleLink::Current() {
    // The mode is read once per call, and the operation stores this transport, so a later SetMode
    // does not move an operation already queued.
    return Mode() == LinkMode::Lan ? static_cast<LinkTransport&>(m_udp) : static_cast<LinkTransport&>(m_serial);
}

void ConsoleLink::RunOnLinkThread(std::function<void()> task) {
    LinkOperation operation;
    operation.kind = LinkOperation::Kind::Task;
    operation.task = std::move(task);
    m_thread.Queue(std::move(operation));
}

void ConsoleLink::AttachSerialPort(SerialPortLink* port, std::function<void()> attached) {
    m_serial.Attach(port);
    // Queued behind everything queued so far, so it runs once nothing uses the port replaced.
    if (attached) {
        RunOnLinkThread(std::move(attached));
    }
}

bool ConsoleLink::Send(const std::optional<DeviceEntry>& unit, Frame bytes, SendDone sent) {
    LinkTransport& transport = Current();
    // A refused send is not queued and its `sent` callback is never called; only the false return
    // tells the caller.
    if (!transport.AcceptsSend(unit)) {
        return false;
    }
    LinkOperation operation;
    operation.kind = LinkOperation::Kind::Send;
    operation.transport = &transport;
    operation.unit = unit;
    operation.bytes = std::move(bytes);
    operation.sent = std::move(sent);
    m_thread.Queue(std::move(operation));
    return true;
}

void ConsoleLink::StartExchange(const std::optional<DeviceEntry>& unit, Exchange exchange, std::stop_token cancel) {
    LinkTransport& transport = Current();
    if (!transport.AcceptsExchange(unit, exchange)) {
        if (exchange.done) {
            // Runs at once on the caller's thread, not on the link thread.
            exchange.done(ExchangeOutcome::NotAddressed);
        }
        return;
    }
    LinkOperation operation;
    operation.kind = LinkOperation::Kind::Exchange;
    operation.transport = &transport;
    operation.unit = unit;
    operation.exchange = std::move(exchange);
    operation.cancel = std::move(cancel);
    m_thread.Queue(std::move(operation));
}

std::optional<StatusSocket> ConsoleLink::OpenStatusSocket(const std::optional<DeviceEntry>& unit) {
    // Taken from the UDP transport even while the mode is Serial.
    return m_udp.OpenStatusSocket(unit);
}

} // namespace brenvik
