#pragma once

#include "reference.h"

namespace tcat
{
namespace dice
{
class bus_impl;

/** The notices a bus sends its listeners, besides mount and unmount. */
enum class bus_event
{
    rate_readonly,
    sync_readonly,
    master_readonly,
    op_mode_readonly,
    io_size_readonly,
    nickname_readonly,
    clock,
    clock_caps,
    sync,
    sync_names,
    sync_caps,
    devicelist,
    buslist,
    master,
    op_mode
};

/** Follows one bus: derive from it, override the notices of interest and attach it with bus_impl::attach.

    Notices arrive with the DICE lock held, on the layer's notification thread, except mount, which runs at once
    on the thread that attaches. A listener is attached to one bus at a time.
*/
class bus_listener
{
public:
    bus_listener() = default;
    bus_listener (const bus_listener&) = delete;
    bus_listener& operator= (const bus_listener&) = delete;

    /** Detaches from the bus still held. */
    virtual ~bus_listener();

    /** The listener was attached to the bus; stores the reference. */
    virtual void mount (const reference<bus_impl>& bus);
    /** The listener left its bus (detached, or the bus or system closed); empties the reference. */
    virtual void unmount();

    /** The bus's rate can or can no longer be changed. */
    virtual void update_rate_readonly() {}
    /** The bus's sync source can or can no longer be changed. */
    virtual void update_sync_readonly() {}
    /** The bus's master can or can no longer be changed. */
    virtual void update_master_readonly() {}
    /** The bus's operating mode can or can no longer be changed. */
    virtual void update_op_mode_readonly() {}
    /** The bus's channel counts can or can no longer be changed. */
    virtual void update_io_size_readonly() {}
    /** The units' nicknames can or can no longer be changed. */
    virtual void update_nickname_readonly() {}
    /** The bus's current clock changed. */
    virtual void update_clock() {}
    /** The clocks the bus can run at changed. */
    virtual void update_clock_caps() {}
    /** The bus's sync source changed. */
    virtual void update_sync() {}
    /** The names of the sync sources changed. */
    virtual void update_sync_names() {}
    /** The sync sources the bus offers changed. */
    virtual void update_sync_caps() {}
    /** Units arrived on or left the bus, changed places or were renamed. */
    virtual void update_devicelist() {}
    /** The system's list of buses changed. */
    virtual void update_buslist() {}
    /** Another unit became the bus's master, or none is. */
    virtual void update_master() {}
    /** The bus's operating mode changed. */
    virtual void update_op_mode() {}

    /** The bus this listener is attached to; empty while detached. */
    reference<bus_impl> attached_bus() const;

    /** Calls the notice named by the event. */
    void notify (bus_event event);

private:
    reference<bus_impl> bus;
};
} // namespace dice
} // namespace tcat
