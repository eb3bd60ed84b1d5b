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
