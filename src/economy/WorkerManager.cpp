#include "economy/WorkerManager.h"

#include "economy/orders/IdleWorkerOrder.h"

void WorkerManager::readOptimalMining()
{
}

void WorkerManager::writeOptimalMining()
{
}

void WorkerManager::addWorker(BWAPI::Unit worker)
{
    auto& record = workers[worker];
    record.worker = worker;
    record.order = std::make_unique<IdleWorkerOrder>(&record, worker);
}

void WorkerManager::updateThreatenedBases()
{
}

void WorkerManager::defendBases()
{
}

void WorkerManager::defendCannonRush()
{
}

void WorkerManager::updateResourceAssignments()
{
}

void WorkerManager::assignIdleWorkers()
{
}

void WorkerManager::onWorkerLost(BWAPI::Unit)
{
}

bool WorkerManager::build(BWAPI::UnitType, int, int)
{
    return false;
}

int WorkerManager::framesToReachSite(BWAPI::UnitType, int, int)
{
    return -1;
}

WorkerRecord* WorkerManager::chooseRepairWorker(BWAPI::UnitType, int, int)
{
    return nullptr;
}

void WorkerManager::cancelBuildAt(int, int)
{
}

void WorkerManager::limitBuildOrders(BWAPI::UnitType, int)
{
}

void WorkerManager::cancelHatcheryBuildOrders()
{
}
