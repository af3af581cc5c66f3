#pragma once
// The device's side of one firmware download: header, image request, image, verdict.

#include "devsim/DevsimOptions.h"
#include "devsim/ImageVersion.h"
#include "devsim/RunningCrc.h"
#include "update/DownloadHeader.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

/// Told of each image a device acknowledged: the address the download connected to (first
/// octet in the most significant byte) and the version the image holds, if any.
using ImageTaken =
    std::function<void(std::uint32_t deviceAddress, const std::optional<std::string>& versionInImage)>;

class QTcpSocket;

class DownloadSession : public QObject {
    Q_OBJECT
public:
    // Takes the accepted socket; the session deletes itself when the connection ends. The
    // image comes into spareImage's buffer, which the session hands back when it is done;
    // spareImage must outlive it.
    DownloadSession(QTcpSocket* socket, const TcpFaults& faults, QByteArray& spareImage, const ImageTaken& taken,
                    QObject* parent);

private:
    enum class Stage { Header, Waiting, Image, Done };

    void OnReadyRead();
    void OnDisconnected();
    void ReadHeader();
    void AcceptHeader(const DownloadHeaderFields& fields);
    void AskForImage();
    void BeginImage();
    void ReadImage(qint64 maxBytes);
    // Up to count bytes from read into the image's own buffer, at its end; what read gave.
    qint64 AppendToImage(qint64 count, const std::function<qint64(char*, qint64)>& read);
    // Takes the image's unchecked bytes into its checksum and the search for its version,
    // a chunk or more at a time, all once the image is complete: checked as they come, while
    // still in the cache, the verdict waits for the last piece alone.
    void CheckArrived(bool complete);
    void Finish(unsigned char code);
    void SendStatus(unsigned char code, std::function<void()> then);
    void SendGarbage();
    void Reset();
    void ReleaseImage();

    TcpFaults m_faults;
    QTcpSocket* m_socket;
    QString m_peer;
    Stage m_stage = Stage::Header;
    QByteArray m_header;
    DownloadHeaderFields m_announced{};
    QByteArray m_image;
    RunningCrc m_crc;
    ImageVersionSearch m_versionSearch;
    qint64 m_checked = 0;  // the image's bytes m_crc and m_versionSearch have taken
    QByteArray& m_spareImage;
    const ImageTaken& m_taken;
    QTimer m_slowTimer;
};
